/*
 * Implements the store's virtual operations straight on one hash map, so writes have nothing that
 * can be refused and report true.
 */
#include "MemoryStore.h"

namespace platform::store {

const StoredValue* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool MemoryStore::write(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // The key is copied into a std::string just for a new entry; an overwrite reuses the
        // stored one.
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    return true;
}

bool MemoryStore::eraseAll() {
    values_.clear();
    return true;
}

// Changes apply in order, so the last one for a repeated key wins; removing an absent key does
// nothing.
bool MemoryStore::applyAll(std::span<const StoreChange> changes) {
    for (const StoreChange& change : changes) {
        if (change.value) {
            values_.insert_or_assign(change.key, *change.value);
        } else if (auto it = values_.find(change.key); it != values_.end()) {
            values_.erase(it);
        }
    }
    return true;
}

}  // namespace platform::store
