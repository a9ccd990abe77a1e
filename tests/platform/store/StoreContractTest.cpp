// The behaviour every backend owes the game, run against each one. reopen() closes and opens the
// SQLite file again (a no-op in memory), so each case also proves what survives a restart.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

// Each open() gives a new, empty store, so reopening would lose the values; the false flag makes
// reopen() leave the first store in place.
struct MemoryBackend {
    std::unique_ptr<PersistentStore> open() { return std::make_unique<MemoryStore>(); }
    bool reopens = false;
};

// The folder belongs to the backend and not to a store, so each open() within one test finds the
// files of the store before it.
struct SqliteBackend {
    test::TempDir dir;
    std::unique_ptr<PersistentStore> open() { return SqliteStore::open(dir.path()); }
    bool reopens = true;
};

template <class Backend>
class StoreContract : public ::testing::Test {
protected:
    void SetUp() override { store = backend.open(); }
    // Destroys the old store before opening the next, so the file is closed first; assigning
    // straight away would open the second while the first still held it. With SQLite a reference
    // taken earlier is dangling afterwards, which is why the tests go back to this->store.
    void reopen() {
        if (!backend.reopens) return;
        store.reset();
        store = backend.open();
    }

    // Declared before the store so that it is destroyed after it: the store closes while its
    // temporary folder is still there.
    Backend backend;
    std::unique_ptr<PersistentStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
public:
    // GoogleTest calls this for each type in the list to name its tests. All types but the memory
    // one get the name Sqlite, so a third backend needs a branch of its own.
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(StoreContract, Backends, BackendNames);

// Compares bits, because == calls 0 and -0 equal and a NaN unequal to itself. Two NaNs match
// whatever their bits, so a backend may return a different NaN from the one it was given.
bool sameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

TYPED_TEST(StoreContract, AbsentKeysReadAsDefaultsAndAreNotCreated) {
    PersistentStore& s = *this->store;
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", -7), -7);
    EXPECT_EQ(s.getFloat("missing"), 0.f);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.hasKey("missing"));
    this->reopen();
    // Asked again on the reopened store, in case one of the reads with a default had written it to
    // the file.
    EXPECT_FALSE(this->store->hasKey("missing"));
}

// Each row writes one value to a fresh key and reads it back as all three kinds, with defaults
// -1, -1.5 and "d" so a default can be told from a converted value.
struct KindCase {
    const char* name;
    // Saves the row's value under the given key and passes on the setter's result.
    std::function<bool(PersistentStore&, const std::string&)> write;
    int asInt;
    float asFloat;
    std::string asString;
};

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
const float tiny = std::numeric_limits<float>::denorm_min();
// The explicit length carries the text past its zero byte, where construction from the pointer
// alone would stop. The four bytes added at the end are a single UTF-8 character.
const std::string oddText = std::string("Dünen\0Kreuz", 11) + "\xF0\x9F\x9A\x99";

// The inner lambdas capture the value by copy, since they run long after the helper that made them
// has returned.
std::vector<KindCase> kindCases() {
    auto setI = [](int v) {
        return [v](PersistentStore& s, const std::string& k) { return s.setInt(k, v); };
    };
    auto setF = [](float v) {
        return [v](PersistentStore& s, const std::string& k) { return s.setFloat(k, v); };
    };
    auto setS = [](std::string v) {
        return [v](PersistentStore& s, const std::string& k) { return s.setString(k, v); };
    };
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    // A float read as an int drops its fraction towards zero, so 2.75 gives 2 and -2.75 gives -2.
    // One out of range, infinite or NaN gives the default -1, while -2147483648 just fits. An int
    // read as a float may round: 2147483647 needs 31 bits, a float holds 24, and the nearest is
    // 2147483648. Text doesn't turn into a number even when it is all digits, so "12" gives -1 and
    // -1.5, and no number turns into text, so those rows expect "d".
    return {
        {"int", setI(42), 42, 42.f, "d"},
        {"intMin", setI(intMin), intMin, -2147483648.f, "d"},
        {"intMax", setI(intMax), intMax, 2147483648.f, "d"},
        {"floatPositive", setF(2.75f), 2, 2.75f, "d"},
        {"floatNegative", setF(-2.75f), -2, -2.75f, "d"},
        {"floatNegativeZero", setF(-0.f), 0, -0.f, "d"},
        {"floatDenormal", setF(tiny), 0, tiny, "d"},
        {"floatTooBigForInt", setF(3e9f), -1, 3e9f, "d"},
        {"floatIntMinExactly", setF(-2147483648.f), intMin, -2147483648.f, "d"},
        {"floatInfinity", setF(-inf), -1, -inf, "d"},
        {"floatNaN", setF(nan), -1, nan, "d"},
        {"stringOfDigits", setS("12"), -1, -1.5f, "12"},
        {"stringEmpty", setS(""), -1, -1.5f, ""},
        {"stringWithZeroByteAndUtf8", setS(oddText), -1, -1.5f, oddText},
        {"stringLong", setS(std::string(100000, 'x')), -1, -1.5f, std::string(100000, 'x')},
    };
}

TYPED_TEST(StoreContract, EachKindReadsBackAndConvertsByTheRules) {
    const auto cases = kindCases();
    // All rows are written before the first read and share one store under their own names, so the
    // names must differ and a row that disturbs another shows up.
    for (const auto& c : cases) EXPECT_TRUE(c.write(*this->store, c.name)) << c.name;
    for (int round = 0; round < 2; ++round) {
        // Taken anew in each round, because the reopen at the end of the first one destroys the
        // store this refers to.
        PersistentStore& s = *this->store;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? " after reopen" : ""));
            EXPECT_TRUE(s.hasKey(c.name));
            EXPECT_EQ(s.getInt(c.name, -1), c.asInt);
            float f = s.getFloat(c.name, -1.5f);
            EXPECT_TRUE(sameFloat(f, c.asFloat)) << f << " vs " << c.asFloat;
            EXPECT_EQ(s.getString(c.name, "d"), c.asString);
        }
        this->reopen();
    }
}

TYPED_TEST(StoreContract, LastWriteDecidesTheKind) {
    PersistentStore& s = *this->store;
    s.setInt("k", 5);
    // The text must replace the int and not sit beside it: the int read now gives its default, and
    // after the float below the text read does the same.
    s.setString("k", "five");
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getString("k"), "five");
    s.setFloat("k", 1.5f);
    EXPECT_EQ(s.getString("k", "d"), "d");
    EXPECT_EQ(s.getFloat("k"), 1.5f);
    this->reopen();
    EXPECT_EQ(this->store->getString("k", "d"), "d");
    EXPECT_EQ(this->store->getFloat("k"), 1.5f);
}

TYPED_TEST(StoreContract, LatestValueWinsIncludingReturnsToEarlierOnes) {
    PersistentStore& s = *this->store;
    // The last 1 equals the first but not the 2 before it. A store that skips unchanged values has
    // to compare with the latest one, or the 2 would remain.
    for (int v : {1, 2, 1}) EXPECT_TRUE(s.setInt("coins", v));
    s.setFloat("speed", 0.f);
    // Equal to the value before it under ==, so a store that skipped the write on that comparison
    // would keep the positive zero.
    s.setFloat("speed", -0.f);
    s.setString("name", "a");
    s.setString("name", "b");
    s.setString("name", "a");
    this->reopen();
    EXPECT_EQ(this->store->getInt("coins"), 1);
    // Looks at the sign, since 0 and -0 compare equal. The default of 1 has no minus sign, so a
    // missing key fails here as well.
    EXPECT_TRUE(std::signbit(this->store->getFloat("speed", 1.f)));
    EXPECT_EQ(this->store->getString("name"), "a");
}

TYPED_TEST(StoreContract, KeysAreExactByteStrings) {
    // Near-identical names, SQL-looking text and the empty name are all distinct keys.
    const std::vector<std::string> keys = {"Car0",
                                           "car0",
                                           "CAR0",
                                           "Car0 ",
                                           " Car0",
                                           "Car00",
                                           "",
                                           "it's",
                                           "a\"b",
                                           "x'); DELETE FROM kv; --",
                                           std::string("nul\0key", 7),
                                           "nul"};
    for (size_t i = 0; i < keys.size(); ++i) {
        // Each key gets a number of its own, all of them different from the default -1. If two
        // keys were taken as one, the later write would show under the earlier name: with text cut
        // at a zero byte, the key at index 10 would read 111 and not 110.
        ASSERT_TRUE(this->store->setInt(keys[i], static_cast<int>(i) + 100));
    }
    this->reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(this->store->getInt(keys[i], -1), static_cast<int>(i) + 100) << i;
    }
    // A spelling that wasn't written; a lookup that ignored case would find one of the others.
    EXPECT_FALSE(this->store->hasKey("CAr0"));
}

TYPED_TEST(StoreContract, DeleteAllForgetsEverythingAndTheStoreKeepsWorking) {
    PersistentStore& s = *this->store;
    s.setInt("coins", 300);
    s.setFloat("volume", 0.5f);
    s.setString("name", "Ayla");
    EXPECT_TRUE(s.deleteAll());
    for (const char* key : {"coins", "volume", "name"}) EXPECT_FALSE(s.hasKey(key)) << key;
    EXPECT_EQ(s.getInt("coins", 9), 9);
    // Writing one of the deleted keys again separates the two things checked after the reopen: the
    // new value is kept, and the other keys don't come back from the file.
    EXPECT_TRUE(s.setInt("coins", 1));
    this->reopen();
    EXPECT_EQ(this->store->getInt("coins"), 1);
    EXPECT_FALSE(this->store->hasKey("volume"));
    EXPECT_FALSE(this->store->hasKey("name"));
}

TYPED_TEST(StoreContract, SnapshotHoldsEveryKeyAsReadsGiveIt) {
    PersistentStore& s = *this->store;
    s.setInt("coins", 300);
    s.setFloat("coins", 2.5f);  // the last write decides the kind
    s.setString("name", "Ayla");
    // Comparing whole maps also catches a leftover entry, such as the int first saved under
    // "coins".
    const ValueMap expected{{"coins", StoredValue(2.5f)},
                            {"name", StoredValue(std::string("Ayla"))}};
    EXPECT_EQ(s.snapshot(), expected);
    this->reopen();
    EXPECT_EQ(this->store->snapshot(), expected);
    this->store->deleteAll();
    EXPECT_TRUE(this->store->snapshot().empty());
}

// An import replaces some keys, removes others and leaves the rest as they were, and all of it
// survives a restart.
TYPED_TEST(StoreContract, ApplySetsAndRemovesKeysAndLeavesTheOthers) {
    auto& store = *this->store;
    store.setInt("kept", 1);
    store.setInt("replaced", 2);
    store.setString("removed", "x");
    // An empty optional removes the key. The last entry removes one that doesn't exist, which must
    // neither make apply() fail nor leave anything behind.
    const StoreChange changes[] = {{"replaced", StoredValue(std::string("now text"))},
                                   {"removed", std::nullopt},
                                   {"added", StoredValue(0.25f)},
                                   {"neverThere", std::nullopt}};
    EXPECT_TRUE(store.apply(changes));
    this->reopen();
    // The key that apply() wasn't given keeps its value, and "replaced" has changed from an int to
    // text.
    const ValueMap expected{{"kept", StoredValue(1)},
                            {"replaced", StoredValue(std::string("now text"))},
                            {"added", StoredValue(0.25f)}};
    EXPECT_EQ(this->store->snapshot(), expected);
}

}  // namespace
}  // namespace platform::store
