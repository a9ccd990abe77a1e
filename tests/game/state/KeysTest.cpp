// The key table: exact stored names, absent reads, per-mode and per-vehicle keys, presence
// tests, first-run defaults and delete-all, all through the store the game uses.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/state/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/store/MemoryStore.h"

namespace game::state {
namespace {

using platform::store::MemoryStore;
using platform::store::PersistentStore;

using AnyKey = std::variant<IntKey, FloatKey, StringKey, FlagKey, OwnershipKey>;

// One expected pairing of a constant and its name. The variant lets keys of all five types share
// one table.
struct Row {
    AnyKey key;
    std::string_view stored;  // the name as installed games hold it
};

// Written out from the key table rather than from Keys.h, so a misspelt constant shows here.
const std::vector<Row>& table() {
    // Built on the first call and kept for the whole run, so the references that the tests hold
    // into it stay valid. A new fixed key needs a row here as well as an entry in everyFixedKey,
    // since the two are compared by size and by name.
    static const std::vector<Row> rows = {
        {kByDefault, "ByDefault"},
        {kSoundValue, "SoundValue"},
        {kMusicValue, "MusicValue"},
        {kControls, "Controls"},
        {kSoundOn, "SoundOn"},
        {kMusicOn, "MusicOn"},
        {kSounds, "sounds"},
        {kSelectedMode, "selected_Mode"},
        {kUnlockedModes, "unlocked_Modes"},
        {kUnlockAllModes, "UnlockAllModes"},
        {kModeChangeInMainScene, "ModeChangeInMainScee"},
        {kModeTextures, "ModeTextures"},
        {kSavedLevelM1, "SavedLevel_M1"},
        {kSavedLevelM2, "SavedLevel_M2"},
        {kUnlockedLevelM1, "UnlockedLevel_M1"},
        {kUnlockedLevelM2, "UnlockedLevel_M2"},
        {kTotalNumberOfLevels, "TotalNumberoflevels"},
        {kUnlockAllLevels, "UnlockAllLevels"},
        {kTutorialValue, "tutroilValue"},
        {kTutorialDone, "TutorialDone"},
        {kRated, "Rated"},
        {kTotalCoins, "TotalCoins"},
        {kTotalScore, "TotalScore"},
        {kFirstRun, "FirstRun"},
        {kCarId, "CarID"},
        {kUnlockAllPlayer, "UnlockAllPlayer"},
        {kUnlockedCars, "Unlocked_Cars"},
        {kCarTextureNumber, "carTextureNumber"},
        {kCollectedDay, "CollectedDay"},
        {kNextDay, "NextDay"},
        {kNextRewardDate, "NextRewardDate"},
        {kRemoveAds, "RemoveAds"},
        {kUnlockEveryThing, "UnlockEveryThing"},
        {kGet500Coin, "Get500Coin"},
        {kGet1000Coin, "Get1000Coin"},
        {kPlayerVideoCounter, "PlayerVideoConter"},
        {kTotalLevelsVideo, "TotalLevelsVideo"},
        {kTotalRemoveAdsVideo, "TotalRemoveAdsVideo"},
        {kEveryThingsVideo, "EveryThingsVideo"},
        {kTotalModesVideo, "TotalModesVideo"},
        {kIntroSeen, "IntroSeen"},
        {kKeyBindings, "KeyBindings"},
        {kStickDeadZone, "StickDeadZone"},
        {kStickSensitivity, "StickSensitivity"},
        {kGhostHidden, "GhostHidden"},
        {kTextSize, "TextSize"},
        {kReduceMotion, "ReduceMotion"},
        {kSubtitles, "Subtitles"},
    };
    return rows;
}

// Works for all five types because they share a member called name. The result is a view, so it
// must not outlive the text behind the key.
std::string_view nameOf(const AnyKey& key) {
    return std::visit([](const auto& k) { return k.name; }, key);
}

// Writes a non-default value through the typed accessor.
void writeSomething(const AnyKey& key) {
    // The values differ from what an absent key gives: 7 against 0, 0.5 against 0.0, 1 against
    // empty text. Flags and ownership take their marking value from set and setOwned.
    std::visit(
        [](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            // The branches must be if constexpr: the visitor is compiled once per key type, and a
            // call such as write(k, 7) need not compile for the others.
            if constexpr (std::is_same_v<K, IntKey>)
                write(k, 7);
            else if constexpr (std::is_same_v<K, FloatKey>)
                write(k, 0.5f);
            else if constexpr (std::is_same_v<K, StringKey>)
                PersistentStore::current().setString(k.name, "1");
            else if constexpr (std::is_same_v<K, FlagKey>)
                set(k);
            else
                setOwned(k);
        },
        key);
}

// True when the key reads as it does on a fresh install: 0, 0.0, "", not set, not owned.
bool readsAsAbsent(const AnyKey& key) {
    return std::visit(
        [](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            // The declared default is checked along with the value read, because read falls back
            // on the default when nothing is stored. A constant declared with a default other than
            // zero therefore fails here.
            if constexpr (std::is_same_v<K, IntKey>)
                return k.def == 0 && read(k) == 0;
            else if constexpr (std::is_same_v<K, FloatKey>)
                return k.def == 0.f && read(k) == 0.f;
            else if constexpr (std::is_same_v<K, StringKey>)
                return k.def.empty() && read(k).empty();
            else if constexpr (std::is_same_v<K, FlagKey>)
                return !isSet(k);
            else
                return !isOwned(k);
        },
        key);
}

// Gives each test an empty store of its own and makes it the current one, which the typed
// accessors use. TearDown clears that pointer before the store member is destroyed.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { PersistentStore::setCurrent(&store); }
    void TearDown() override { PersistentStore::setCurrent(nullptr); }
    MemoryStore store;
};

TEST_F(KeysTest, EveryKeyHasItsStoredNameAndReadsAsAbsentOnAFreshInstall) {
    std::set<std::string_view> seen;
    for (const Row& row : table()) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(nameOf(row.key), row.stored);
        EXPECT_TRUE(seen.insert(nameOf(row.key)).second) << "two constants share a name";
        // Checked before this row is written but after all earlier rows were. If two keys shared
        // storage, the earlier write would already show here.
        EXPECT_TRUE(readsAsAbsent(row.key));
        writeSomething(row.key);
        EXPECT_TRUE(store.hasKey(row.stored)) << "the accessor wrote under another name";
        EXPECT_FALSE(readsAsAbsent(row.key));
    }
}

// Equal sizes alone could hide one missing key behind one doubled key. Finding each table name
// exactly once as well rules that out.
TEST_F(KeysTest, TheListOfEveryKeyHoldsEachKeyOnceWithItsKind) {
    auto kindOf = [](const AnyKey& key) {
        return std::visit(
            [](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                // Flags and ownership marks fall into the last branch: both are stored as whole
                // numbers, 1 and 3.
                if constexpr (std::is_same_v<K, FloatKey>)
                    return KeyKind::Float;
                else if constexpr (std::is_same_v<K, StringKey>)
                    return KeyKind::String;
                else
                    return KeyKind::Int;
            },
            key);
    };
    std::vector<std::string_view> listed;
    for (const NamedKey& k : everyFixedKey()) listed.push_back(k.name);
    EXPECT_EQ(listed.size(), table().size());
    for (const Row& row : table()) {
        SCOPED_TRACE(row.stored);
        size_t found = 0;
        for (const NamedKey& k : everyFixedKey()) {
            if (k.name != row.stored) continue;
            ++found;
            EXPECT_EQ(k.kind, kindOf(row.key));
        }
        EXPECT_EQ(found, 1u);
    }
}

TEST_F(KeysTest, DeleteAllMakesEveryKeyReadAsAbsent) {
    for (const Row& row : table()) writeSomething(row.key);
    // A per-car key is not in the table, so this checks that deleteAll also reaches keys with
    // names built at run time.
    setOwned(4);
    deleteAll();
    for (const Row& row : table()) {
        SCOPED_TRACE(row.stored);
        EXPECT_FALSE(store.hasKey(row.stored));
        EXPECT_TRUE(readsAsAbsent(row.key));
    }
    EXPECT_FALSE(isOwned(4));
    // An empty optional, not 0: the entry must be gone rather than reset.
    EXPECT_EQ(readIfPresent(kTotalCoins), std::nullopt);
}

TEST_F(KeysTest, PerModeKeysFollowTheMode) {
    struct Case {
        int mode;
        std::string_view saved, unlocked;
        bool warns;
    };
    // Only modes 0 and 1 have keys of their own. Any other number tried here, above or below,
    // falls back to the M1 names and is reported in the log.
    const Case cases[] = {
        {0, "SavedLevel_M1", "UnlockedLevel_M1", false},
        {1, "SavedLevel_M2", "UnlockedLevel_M2", false},
        {2, "SavedLevel_M1", "UnlockedLevel_M1", true},
        {-1, "SavedLevel_M1", "UnlockedLevel_M1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new capture per case, so the counts start from nothing. Two warnings are expected
        // because savedLevelKey and unlockedLevelKey each report the bad mode once.
        platform::LogCapture log;
        EXPECT_EQ(savedLevelKey(c.mode).name, c.saved);
        EXPECT_EQ(unlockedLevelKey(c.mode).name, c.unlocked);
        EXPECT_EQ(log.count(platform::LogLevel::Warning), c.warns ? 2u : 0u);
        if (c.warns) {
            EXPECT_TRUE(log.contains("mode " + std::to_string(c.mode)));
        }
    }
}

TEST_F(KeysTest, CarKeysAreCarAndTheDecimalIndex) {
    EXPECT_EQ(carKey(0), "Car0");
    EXPECT_EQ(carKey(12), "Car12");
    // A negative index is not refused; it simply names a key that nothing has written, so
    // isOwned(-1) below is false.
    EXPECT_EQ(carKey(-1), "Car-1");
    setOwned(12);
    // Ownership is stored as 3, and marking car 12 leaves car 1 alone although its name begins the
    // same way.
    EXPECT_EQ(store.getInt("Car12"), 3);
    EXPECT_TRUE(isOwned(12));
    EXPECT_FALSE(isOwned(1));
    EXPECT_FALSE(isOwned(-1));
}

TEST_F(KeysTest, OnlyTheMarkingValueCounts) {
    // A flag is 1 and ownership is 3; neighbouring values must not pass for either.
    const int values[] = {0, 1, 2, 3, 4, -1};
    // The same value goes under a flag, a per-car key and a fixed ownership key. With v = 3 the
    // flag reads as not set while both others read as owned; with v = 1 it is the reverse.
    for (int v : values) {
        SCOPED_TRACE(v);
        store.setInt("Rated", v);
        store.setInt("Car2", v);
        store.setInt("FirstRun", v);
        EXPECT_EQ(isSet(kRated), v == 1);
        EXPECT_EQ(isOwned(2), v == 3);
        EXPECT_EQ(isOwned(kFirstRun), v == 3);
    }
}

// A plain read gives 0 both for a stored zero and for no entry; readIfPresent is the accessor that
// keeps them apart.
TEST_F(KeysTest, PresenceTestTellsAStoredZeroFromAnAbsentKey) {
    EXPECT_EQ(readIfPresent(kTotalCoins), std::nullopt);
    EXPECT_EQ(readIfPresent(kNextDay), std::nullopt);
    write(kTotalCoins, 0);
    write(kNextDay, 200);
    EXPECT_EQ(readIfPresent(kTotalCoins), 0);
    EXPECT_EQ(readIfPresent(kNextDay), 200);
}

TEST_F(KeysTest, SceneNamedKeysWorkThroughTheSameAccessors) {
    // Names that only scene data knows can be wrapped in a key type on the spot. They then follow
    // the usual rules: a flag stores 1, and an absent number gives the default passed in, here 9.
    const std::string moneyKey = "GarageMoney";
    const std::string colourKey = "Colour3";
    write(IntKey{moneyKey}, 250);
    set(FlagKey{colourKey});
    EXPECT_EQ(store.getInt("GarageMoney"), 250);
    EXPECT_EQ(store.getInt("Colour3"), 1);
    EXPECT_EQ(read(IntKey{"Unnamed", 9}), 9);
}

TEST_F(KeysTest, FirstRunDefaultsLeaveByDefaultToTheSettingsPanel) {
    writeFirstRunDefaults();
    EXPECT_EQ(store.getFloat("SoundValue"), 1.f);
    EXPECT_EQ(store.getFloat("MusicValue"), 1.f);
    EXPECT_EQ(store.getInt("Controls"), 1);
    // Tested with hasKey because a stored 0 would read just like an absent key, and it is the
    // absence that must be preserved.
    EXPECT_FALSE(store.hasKey("ByDefault"));
}

}  // namespace
}  // namespace game::state
