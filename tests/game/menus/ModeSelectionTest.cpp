/*
 * Checks the screen where the player picks the desert (mode 0) or the snow (mode 1), which stays
 * locked until a stored flag or enough watched videos open it. A test writes the store, calls
 * start() so the buttons are painted from it, and then acts through modes(). A choice passes
 * through the loading panel: Mode_click() waits, and after afterPanel() the mode is stored, the
 * click sounds and the mode's level list replaces the mode buttons. Videos take another path,
 * counting up in the store until the snow opens.
 */
#include <optional>

#include "LevelSelectFixture.h"

namespace menustest {
namespace {

namespace state = game::state;

using ModeSelection = LevelSelectFixture;

// An empty `unlockedModes` leaves the key unwritten, as for a new player. The two pulse fields say
// which button is recommended by its animation.
struct StoredModeCase {
    const char* name;
    std::optional<int> unlockedModes;
    bool snowOpen;
    bool desertPulses, snowPulses;
};
class ModeSelectionStart : public LevelSelectFixture,
                           public ::testing::WithParamInterface<StoredModeCase> {};

TEST_P(ModeSelectionStart, PaintsTheSnowButtonFromTheStoredUnlock) {
    const StoredModeCase& c = GetParam();
    // Written as a plain number, so the damaged value 2 can be stored as well as 1.
    if (c.unlockedModes) state::write(state::IntKey{"unlocked_Modes"}, *c.unlockedModes);
    start();
    EXPECT_EQ(sprite("Canvas/Modes/Snow"), c.snowOpen ? "ui/snow_open" : "ui/snow_locked");
    EXPECT_EQ(interactable("Canvas/Modes/Snow"), c.snowOpen);
    EXPECT_EQ(shown("Canvas/Modes/Snow/LockBadge"), !c.snowOpen);
    // The video button is shown only while locked; an open mode leaves it hidden and inert.
    EXPECT_EQ(shown("Canvas/Modes/Video"), !c.snowOpen);
    EXPECT_EQ(interactable("Canvas/Modes/Video"), !c.snowOpen);
    EXPECT_EQ(pulsing("Canvas/Modes/Desert"), c.desertPulses);
    EXPECT_EQ(pulsing("Canvas/Modes/Snow"), c.snowPulses);
    // No case stores a video count, so the text starts from 0 even when the mode is already open.
    EXPECT_EQ(text("Canvas/Modes/Count"), "0 / 3");
    EXPECT_EQ(text("Canvas/Modes/Snow/LockBadge/Text"), "Win desert level 4\nor watch 3 videos");
}
INSTANTIATE_TEST_SUITE_P(Cases, ModeSelectionStart,
                         ::testing::Values(StoredModeCase{"NewPlayer", std::nullopt, false, true,
                                                          false},
                                           StoredModeCase{"Unlocked", 1, true, false, true},
                                           // Neither 0 nor 1: locked, and no button is recommended.
                                           StoredModeCase{"Damaged", 2, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// `list` is the level list under Canvas/Levels that the mode must show, `otherList` the one that
// must stay hidden and unpainted.
struct ModeCase {
    const char* name;
    int mode;
    const char* list;
    const char* otherList;
};
class ChoosingAMode : public LevelSelectFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ChoosingAMode, StoresItOnlyAfterTheLoadingPanelThenShowsAndPaintsItsList) {
    const ModeCase& c = GetParam();
    // The opposite mode is stored first, so the check after the panel cannot pass without a write:
    // for the snow, 1 - 1 = 0 is there beforehand and must become 1.
    state::write(state::kSelectedMode, 1 - c.mode);
    start();
    // Called on the component and not through the button, so the snow case runs although nothing
    // has unlocked it.
    modes().Mode_click(c.mode);
    runtime.frame();
    EXPECT_EQ(state::read(state::kSelectedMode), 1 - c.mode) << "not before the panel is done";
    EXPECT_TRUE(shown("Canvas/Modes"));
    // The click sound waits for the panel too; exactly one play is expected afterwards.
    EXPECT_TRUE(silence.plays().empty());

    afterPanel();
    EXPECT_EQ(state::read(state::kSelectedMode), c.mode);
    EXPECT_EQ(state::read(state::kModeChangeInMainScene), c.mode == 1 ? 1 : 0);
    EXPECT_FALSE(shown("Canvas/Modes"));
    EXPECT_TRUE(shown(std::string("Canvas/Levels/") + c.list));
    EXPECT_FALSE(shown(std::string("Canvas/Levels/") + c.otherList));
    EXPECT_EQ(sprite(std::string("Canvas/Levels/") + c.list + "/L0"),
              c.mode == 0 ? "ui/d0" : "ui/s0");
    EXPECT_EQ(sprite(std::string("Canvas/Levels/") + c.otherList + "/L0"), "")
        << "the other list is not painted";
    ASSERT_EQ(silence.plays().size(), 1u);
    EXPECT_EQ(silence.plays()[0].clip, "sounds/click");
    EXPECT_FLOAT_EQ(silence.plays()[0].volume, 0.5f);

    modes().backbtn();
    EXPECT_TRUE(shown("Canvas/Modes"));
    EXPECT_FALSE(obj("Canvas/Levels").activeSelf());
    // activeSelf() shows that the list itself was switched off. shown() would be false anyway
    // under its hidden parent, and a list left on would reappear beside the other one at the next
    // choice.
    EXPECT_FALSE(obj(std::string("Canvas/Levels/") + c.list).activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Cases, ChoosingAMode,
                         ::testing::Values(ModeCase{"Desert", 0, "Desert", "Snow"},
                                           ModeCase{"Snow", 1, "Snow", "Desert"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeSelection, LeavingTheSceneUnderTheLoadingPanelStoresNothing) {
    start();
    modes().Mode_click(1);
    // Another scene is loaded while the choice still waits under the panel, so the choice must be
    // dropped and not carried out later.
    runtime.scenes().loadScene("InappPurchase");
    afterPanel();
    EXPECT_EQ(scene(), "InappPurchase");
    // hasKey() tells a key that was never written from one written as 0.
    EXPECT_FALSE(store.hasKey("selected_Mode"));
    EXPECT_FALSE(store.hasKey("ModeChangeInMainScee"));
}

TEST_F(ModeSelection, AModeThatIsNeitherDesertNorSnowChangesNothing) {
    start();
    // One value on either side of the valid 0 and 1. selectedmode() is called directly, so there
    // is no panel to wait for.
    for (int bad : {2, -1}) {
        modes().selectedmode(bad);
        EXPECT_FALSE(store.hasKey("selected_Mode")) << bad;
        EXPECT_FALSE(shown("Canvas/Levels")) << bad;
    }
}

TEST_F(ModeSelection, TheStoredSoundsSwitchSilencesTheClick) {
    // A stored 1 means the sounds are off.
    state::write(state::kSounds, 1);
    start();
    modes().ButtonClickSound();
    EXPECT_TRUE(silence.plays().empty());
}

// Videos count towards the snow; the one that reaches the required number opens it. A count
// already at or past it (a smaller requirement, the offer's own videos) opens it with the next.
struct VideoCase {
    const char* name;
    int storedCount;
    // How many videos the test watches before the snow must open: the shortfall from 3, but at
    // least one, so 0 stored needs 3, 2 needs 1 and 7 still needs 1.
    int videosToUnlock;
};
class ModeUnlockByVideo : public LevelSelectFixture,
                          public ::testing::WithParamInterface<VideoCase> {};

TEST_P(ModeUnlockByVideo, OpensTheSnowOnTheVideoThatReachesTheRequiredCount) {
    const VideoCase& c = GetParam();
    state::write(state::kTotalModesVideo, c.storedCount);
    start();
    for (int watched = 1; watched <= c.videosToUnlock; ++watched) {
        // Checked before each video, so opening one too early fails. With 7 stored it also shows
        // that start() alone does not open the mode.
        EXPECT_FALSE(interactable("Canvas/Modes/Snow"));
        modes().unlockModeonWatchVideo();
        watchVideo();
        EXPECT_EQ(state::read(state::kTotalModesVideo), c.storedCount + watched);
        // The text written after a video begins with a space, unlike the one painted at the start:
        // "0 / 3" becomes " 1 / 3".
        EXPECT_EQ(text("Canvas/Modes/Count"),
                  " " + std::to_string(c.storedCount + watched) + " / 3");
    }
    EXPECT_TRUE(state::isSet(state::kUnlockedModes));
    EXPECT_TRUE(state::isSet(state::kUnlockAllModes));
    EXPECT_EQ(sprite("Canvas/Modes/Snow"), "ui/snow_open");
    EXPECT_TRUE(interactable("Canvas/Modes/Snow"));
    EXPECT_FALSE(shown("Canvas/Modes/Snow/LockBadge"));
    // The recommendation moves from the desert to the snow as soon as the snow opens.
    EXPECT_TRUE(pulsing("Canvas/Modes/Snow"));
    EXPECT_FALSE(pulsing("Canvas/Modes/Desert"));
    EXPECT_FALSE(interactable("Canvas/Modes/Video")) << "nothing is left to watch for";

    // A later video still counts and changes nothing else.
    modes().unlockModeonWatchVideo();
    watchVideo();
    // From nothing this is 0 + 3 + 1 = 4; from 7 stored it is 7 + 1 + 1 = 9, so the count is not
    // capped at 3.
    EXPECT_EQ(state::read(state::kTotalModesVideo), c.storedCount + c.videosToUnlock + 1);
    EXPECT_TRUE(interactable("Canvas/Modes/Snow"));
}
INSTANTIATE_TEST_SUITE_P(Cases, ModeUnlockByVideo,
                         ::testing::Values(VideoCase{"FromNothing", 0, 3},
                                           VideoCase{"OneShort", 2, 1},
                                           VideoCase{"AlreadyPastTheRequiredCount", 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeSelection, NoVideoShowsThePopupAndCountsNothing) {
    state::write(state::kTotalModesVideo, 1);
    start();
    modes().unlockModeonWatchVideo();
    EXPECT_TRUE(shown("Canvas/VideoNotAvailable"));
    EXPECT_EQ(state::read(state::kTotalModesVideo), 1);
    // Still without the leading space that a counted video would add, so the text was not
    // rewritten.
    EXPECT_EQ(text("Canvas/Modes/Count"), "1 / 3");
    EXPECT_FALSE(state::isSet(state::kUnlockedModes));
    modes().vidonotAvailableoff();
    EXPECT_FALSE(shown("Canvas/VideoNotAvailable"));
}

}  // namespace
}  // namespace menustest
