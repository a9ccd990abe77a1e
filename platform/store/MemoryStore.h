#pragma once

#include "PersistentStore.h"

namespace platform::store {

// Keeps everything in memory and forgets it on destruction: the store for tests and for
// running without a usable data folder.
class MemoryStore final : public PersistentStore {
public:
    MemoryStore() = default;
    ValueMap snapshot() const override { return values_; }

private:
    const StoredValue* find(std::string_view key) const override;
    bool write(std::string_view key, StoredValue value) override;
    bool eraseAll() override;

    ValueMap values_;
};

}  // namespace platform::store
