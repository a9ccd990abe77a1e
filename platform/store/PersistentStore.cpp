/*
 * Turns the raw values that a concrete store's find() returns into typed reads with defaults, and
 * holds the pointer to the store in use.
 */
#include "PersistentStore.h"

#include <cmath>

#include "MemoryStore.h"

namespace platform::store {

namespace {
PersistentStore* currentStore = nullptr;
}  // namespace

PersistentStore& PersistentStore::current() {
    // Built on first use and kept until the program exits, so values written to it reappear
    // whenever no store is set.
    static MemoryStore standIn;
    return currentStore ? *currentStore : standIn;
}

void PersistentStore::setCurrent(PersistentStore* store) {
    // Not owned: the store must outlive its time as current, or be replaced first.
    currentStore = store;
}

int PersistentStore::getInt(std::string_view key, int def) const {
    const StoredValue* value = find(key);
    if (!value) return def;
    if (const auto* i = std::get_if<std::int32_t>(value)) return *i;
    if (const auto* f = std::get_if<float>(value)) {
        // 2^31 is exact in float; anything at or past it (or NaN) does not fit.
        constexpr float limit = 2147483648.f;
        // The lower bound is itself a valid int, so only values below it are refused. The cast
        // then drops the fraction: -2.7 reads as -2.
        if (std::isnan(*f) || *f >= limit || *f < -limit) return def;
        return static_cast<int>(*f);
    }
    return def;
}

float PersistentStore::getFloat(std::string_view key, float def) const {
    const StoredValue* value = find(key);
    if (!value) return def;
    if (const auto* f = std::get_if<float>(value)) return *f;
    // Float holds integers exactly up to 2^24; beyond that the result may be rounded, as 16777217
    // reads as 16777216.
    if (const auto* i = std::get_if<std::int32_t>(value)) return static_cast<float>(*i);
    return def;
}

std::string PersistentStore::getString(std::string_view key, std::string_view def) const {
    const StoredValue* value = find(key);
    if (const auto* s = value ? std::get_if<std::string>(value) : nullptr) return *s;
    return std::string(def);
}

}  // namespace platform::store
