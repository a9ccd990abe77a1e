#pragma once

#include "PersistentStore.h"

namespace platform::store {

// Keeps everything in memory and forgets it on destruction: the store for tests and for
// running without a usable data folder.
class MemoryStore final : public PersistentStore {
public:
    // `folder`: what folder() answers, for tests of code that writes beside the store.
    explicit MemoryStore(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
    ValueMap snapshot() const override { return values_; }
    std::filesystem::path folder() const override { return folder_; }

private:
    const StoredValue* find(std::string_view key) const override;
    bool write(std::string_view key, StoredValue value) override;
    bool eraseAll() override;
    bool applyAll(std::span<const StoreChange> changes) override;

    std::filesystem::path folder_;
    ValueMap values_;
};

}  // namespace platform::store
