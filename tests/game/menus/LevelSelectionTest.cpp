/*
 * Checks how the level list is painted, which levels can be started and what a rewarded skip
 * changes. Levels count from 0 and the stored number is the highest open one, so 2 means that L0,
 * L1 and L2 are open. Opening a mode paints its list from that number, and a later write to the
 * store does not alter a painted list by itself. Two tables cover painting and picking, and single
 * tests follow the hint, the skips and the change between modes.
 */
#include <optional>
#include <string>
#include <vector>

#include "LevelSelectFixture.h"

namespace menustest {
namespace {

namespace state = game::state;

using Strings = std::vector<std::string>;

class LevelSelection : public LevelSelectFixture {
protected:
    // Starts the scene and opens the desert's list of four levels.
    void openDesert() {
        // Mode 0 is the desert and mode 1 the snow. The stored level must be written before this
        // call, which loads the scene anew each time and paints the list.
        start();
        modes().selectedmode(0);
    }
    // One picture name for each level in order, so a single comparison checks the whole list.
    Strings desertPictures() {
        Strings out;
        for (int i = 0; i < 4; ++i)
            out.push_back(sprite("Canvas/Levels/Desert/L" + std::to_string(i)));
        return out;
    }
    // Collects, in rising order, the indexes of the desert levels that pass the given check, and
    // returns an empty list when none does. The child text is added to the button's path, so
    // "/Badge" asks about the badge and not the button.
    std::vector<int> desertWhere(bool (LevelSelection::*test)(const std::string&),
                                 const char* child = "") {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if ((this->*test)("Canvas/Levels/Desert/L" + std::to_string(i) + child))
                out.push_back(i);
        return out;
    }
    // C++ lets a derived class take the address of an inherited protected member only through its
    // own name, so this must read LevelSelection::shown and not name the base class.
    std::vector<int> badges() { return desertWhere(&LevelSelection::shown, "/Badge"); }
    std::vector<int> pulses() { return desertWhere(&LevelSelection::pulsing); }
};

// The stored unlocked level is brought into the list before it indexes it: negative reads as
// level 0, at or past the end as the last level, where no badge is left to show.
struct PaintCase {
    const char* name;
    // Empty leaves the key unwritten, as for a new player, which is not the same as storing 0.
    std::optional<int> unlocked;
    Strings pictures;
    // The level to play next. It is compared with the pulsing button and with the controller's
    // levelID_M1.
    int pulse;
    std::vector<int> badges;
};
// Uses WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and must not do so twice.
class LevelPainting : public LevelSelection, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(LevelPainting, OpenLevelsShowTheirPicturesTheCurrentOnePulsesTheNextHasTheBadge) {
    const PaintCase& c = GetParam();
    if (c.unlocked) state::write(state::kUnlockedLevelM1, *c.unlocked);
    openDesert();
    EXPECT_EQ(desertPictures(), c.pictures);
    EXPECT_EQ(pulses(), std::vector<int>{c.pulse});
    EXPECT_EQ(badges(), c.badges);
    EXPECT_EQ(levels().levelID_M1, c.pulse);
    // A number outside the list is ordinary input here, so it has to be corrected without a
    // warning.
    EXPECT_EQ(warnings(), 0u);
}
// Shared by the three rows in which everything is open and by the test of a skip at the last
// level.
const Strings kAllOpen{"ui/d0", "ui/d1", "ui/d2", "ui/d3"};
// With 2 stored, three pictures and one lock appear, L2 pulses and L3 has the badge. The largest
// int is included because adding one to it for the next level would overflow if the number were
// not limited first. The row's name becomes part of the test's name, so it must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelPainting,
    ::testing::Values(
        PaintCase{"NewPlayer", std::nullopt, {"ui/d0", "ui/lock", "ui/lock", "ui/lock"}, 0, {1}},
        PaintCase{"Negative", -5, {"ui/d0", "ui/lock", "ui/lock", "ui/lock"}, 0, {1}},
        PaintCase{"Middle", 2, {"ui/d0", "ui/d1", "ui/d2", "ui/lock"}, 2, {3}},
        PaintCase{"Last", 3, kAllOpen, 3, {}}, PaintCase{"PastTheEnd", 20, kAllOpen, 3, {}},
        PaintCase{"FarPastTheEnd", 2147483647, kAllOpen, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PickCase {
    const char* name;
    int mode;
    std::optional<int> unlocked;
    int picked;
    bool starts;
};
class PickingALevel : public LevelSelection, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickingALevel, StartsAnOpenLevelThroughTheLoadingSceneAndRefusesALockedOne) {
    const PickCase& c = GetParam();
    // The mode is stored before the start because this test never goes through the mode panel.
    state::write(state::kSelectedMode, c.mode);
    if (c.unlocked) state::write(state::unlockedLevelKey(c.mode), *c.unlocked);
    start();
    levels().LevelSelect(c.picked);
    runtime.frame();
    EXPECT_EQ(scene(), c.starts ? "Loading" : "LevelSelector");
    // The saved level is written only when a level really starts, so a refusal must leave the key
    // absent.
    if (c.starts)
        EXPECT_EQ(state::read(state::savedLevelKey(c.mode)), c.picked);
    else
        EXPECT_FALSE(store.hasKey(state::savedLevelKey(c.mode).name));
    // The expression 1 - mode turns 0 into 1 and 1 into 0. The store is new for each row, so an
    // absent key proves that the other mode was not written.
    EXPECT_FALSE(store.hasKey(state::savedLevelKey(1 - c.mode).name))
        << "the other mode's level stays";
}
// With 2 stored, level 2 starts and level 3 is refused. A stored -3 still opens level 0. A stored
// 50 opens all four levels, yet index 4 is refused because the list ends at 3.
INSTANTIATE_TEST_SUITE_P(Cases, PickingALevel,
                         ::testing::Values(PickCase{"FirstLevelOfANewPlayer", 0, std::nullopt, 0,
                                                    true},
                                           PickCase{"FirstLevelWhateverIsStored", 0, -3, 0, true},
                                           PickCase{"TheUnlockedOne", 0, 2, 2, true},
                                           PickCase{"OneAboveTheUnlocked", 0, 2, 3, false},
                                           PickCase{"AnyWhenAllAreOpen", 0, 50, 3, true},
                                           PickCase{"SnowUsesItsOwnKeys", 1, 1, 1, true},
                                           PickCase{"SnowLocked", 1, std::nullopt, 1, false},
                                           PickCase{"NotInTheList", 0, 50, 4, false},
                                           PickCase{"Negative", 0, 2, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelection, ALockedLevelSaysWhatOpensIt) {
    openDesert();
    EXPECT_EQ(text("Canvas/Levels/Hint"), game::CLManager::kLevelsHint);
    // The player's numbers count from 1: index 2 is called level 3, and it opens after level 2,
    // which is index 1.
    levels().LevelSelect(2);
    EXPECT_TRUE(log.contains("Level is Locked"));
    EXPECT_EQ(text("Canvas/Levels/Hint"), "Level 3 opens when you win level 2");
}

TEST_F(LevelSelection, ASkipOpensTheNextLevelAndMovesThePulseAndTheBadge) {
    state::write(state::kUnlockedLevelM1, 1);
    openDesert();
    // The request finds no video, but its success action stays stored, so watchVideo can still run
    // it. The skip then raises 1 to 2, gives L2 its picture and moves the badge on to L3.
    levels().SkipLevel();
    watchVideo();
    EXPECT_EQ(state::read(state::kUnlockedLevelM1), 2);
    EXPECT_EQ(desertPictures(), (Strings{"ui/d0", "ui/d1", "ui/d2", "ui/lock"}));
    EXPECT_EQ(pulses(), std::vector<int>{2}) << "only the level to play next pulses";
    EXPECT_EQ(badges(), std::vector<int>{3});
}

// The skip adds one to what the list was painted from, not to a fresh read.
TEST_F(LevelSelection, ASkipCountsFromTheLastPainting) {
    state::write(state::kUnlockedLevelM1, 1);
    openDesert();
    // A fresh read at the skip would give 0 plus 1. The expected 2 comes from the 1 that was
    // painted.
    state::write(state::kUnlockedLevelM1, 0);
    levels().SkipLevel();
    watchVideo();
    EXPECT_EQ(state::read(state::kUnlockedLevelM1), 2);
}

TEST_F(LevelSelection, ASkipAtTheLastLevelNeitherRunsPastTheListNorLowersWhatIsStored) {
    // The last index is 3 and 20 lies past the end. Neither may change: 3 must not grow to 4, and
    // 20 must not be cut down to 3.
    for (int stored : {3, 20}) {
        state::write(state::kUnlockedLevelM1, stored);
        openDesert();
        levels().SkipLevel();
        watchVideo();
        EXPECT_EQ(state::read(state::kUnlockedLevelM1), stored);
        EXPECT_EQ(desertPictures(), kAllOpen);
        EXPECT_EQ(badges(), std::vector<int>{});
    }
}

TEST_F(LevelSelection, NoSkipVideoShowsThePopupAndChangesNothing) {
    openDesert();
    levels().SkipLevel();
    EXPECT_TRUE(shown("Canvas/VideoNotAvailable"));
    // The key was never written for this new player, so its absence shows that a failed request
    // stores nothing, not even the old value.
    EXPECT_FALSE(store.hasKey("UnlockedLevel_M1"));
    EXPECT_EQ(badges(), std::vector<int>{1});
}

TEST_F(LevelSelection, ChoosingTheSnowPaintsOnlyItsList) {
    state::write(state::kUnlockedLevelM1, 2);
    state::write(state::kUnlockedLevelM2, 1);
    openDesert();
    modes().backbtn();
    modes().selectedmode(1);
    EXPECT_EQ(sprite("Canvas/Levels/Snow/L1"), "ui/s1");
    EXPECT_EQ(sprite("Canvas/Levels/Snow/L2"), "ui/lock");
    EXPECT_EQ(levels().check_currunt_mode, 1);
    // The desert keeps what it was painted with, even when the store moved on.
    state::write(state::kUnlockedLevelM1, 0);
    // Choosing the snow again may repaint the snow alone. If the desert were painted too, the
    // stored 0 would leave it with one picture and three locks.
    modes().selectedmode(1);
    EXPECT_EQ(desertPictures(), (Strings{"ui/d0", "ui/d1", "ui/d2", "ui/lock"}));
}

}  // namespace
}  // namespace menustest
