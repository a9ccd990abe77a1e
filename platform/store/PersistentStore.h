#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform::store {

// A stored value: 32-bit int, 32-bit float or string. The kind belongs to the key and the last
// write decides it.
using StoredValue = std::variant<std::int32_t, float, std::string>;

// Lets the value map be searched with a string_view without building a std::string per read.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};
using ValueMap = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

// One key's new value, or none to remove the key.
struct StoreChange {
    std::string key;
    std::optional<StoredValue> value;
};

// The game's persistent key-value store.
//
// Keys are exact, case-sensitive byte strings ("Car0" and "car0" are two keys). Reads never fail:
// an absent key reads as the given default. Each key holds one kind, set by its last write
// (setString on an int key makes it a string key). Reading a key as another kind:
//   - int key read as float gives the int converted to float;
//   - float key read as int gives the value truncated toward zero, or the default when it does
//     not fit an int (NaN, infinite, out of range);
//   - a string key never reads as a number and a number key never reads as a string: both give
//     the default.
// Writes return true once the value is durably stored; game code may ignore the result, as the
// new value is readable at once either way.
class PersistentStore {
public:
    virtual ~PersistentStore() = default;
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string_view def = "") const;
    bool hasKey(std::string_view key) const { return find(key) != nullptr; }

    bool setInt(std::string_view key, int value) { return write(key, StoredValue(value)); }
    bool setFloat(std::string_view key, float value) { return write(key, StoredValue(value)); }
    bool setString(std::string_view key, std::string_view value) {
        return write(key, StoredValue(std::string(value)));
    }
    // Forgets every key (the settings screen's "reset progress").
    bool deleteAll() { return eraseAll(); }
    // Every key with the value a read would give now.
    virtual ValueMap snapshot() const = 0;
    // All the changes as one write: a crash leaves the store with every one of them or with
    // none (replacing the whole progress at once). True once they are durably stored.
    bool apply(std::span<const StoreChange> changes) { return applyAll(changes); }
    // The folder the store keeps its file in (the player's data folder); empty without one.
    virtual std::filesystem::path folder() const { return {}; }

    // True while saves are not reaching the disk (it is full, the data folder is read-only):
    // values stay readable and are written once saving works. The app tells the player.
    virtual bool savingBlocked() const { return false; }

    // The store the game's components use, set by the app (main thread only). Until one is set,
    // or after setCurrent(nullptr), a memory store stands in so a component never lacks one.
    static PersistentStore& current();
    static void setCurrent(PersistentStore* store);

protected:
    PersistentStore() = default;

    // The value under key, or null. The pointer is valid until the next write.
    virtual const StoredValue* find(std::string_view key) const = 0;
    virtual bool write(std::string_view key, StoredValue value) = 0;
    virtual bool eraseAll() = 0;
    virtual bool applyAll(std::span<const StoreChange> changes) = 0;
};

}  // namespace platform::store
