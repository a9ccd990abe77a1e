/*
 * Runs the opening of a level and checks what the player finds at each moment, from the first
 * frame to the end of the countdown. Stored settings and progress that the start depends on are
 * written before startLevel, which loads the scene; after that the tests advance simulated time
 * with seconds or runFrames and inspect scene objects, the controller from gm, and the store. The
 * parameterized suites repeat one opening over a table of saved values. A test that starts two
 * levels unloads the first before starting the second.
 */
#include "LevelFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

using LevelStart = LevelFixture;

// No setting is written before startLevel, so the four values are what a level gives a new player.
// ByDefault must stay absent: the next test shows that once it is 1 a level start keeps the stored
// settings.
TEST_F(LevelStart, FirstStartEverWritesTheDefaultsBeforeAnythingReadsThem) {
    startLevel();
    EXPECT_FLOAT_EQ(state::read(state::kSoundValue), 1.0f);
    EXPECT_FLOAT_EQ(state::read(state::kMusicValue), 1.0f);
    EXPECT_EQ(state::read(state::kControls), 1);
    EXPECT_EQ(state::read(state::kTutorialValue), 1);
    EXPECT_FALSE(store.hasKey("ByDefault"))
        << "the settings panel marks the defaults, not the level";
    EXPECT_EQ(os.sleepMode(), platform::os::SleepMode::NeverSleep);
}

// The mark ByDefault is what protects the stored values. Both 0.3 and 2 differ from the defaults
// 1.0 and 1, so a start that wrote the defaults again would fail here.
TEST_F(LevelStart, StoredSettingsAreKeptOnceTheDefaultsAreMarked) {
    state::write(state::kByDefault, 1);
    state::write(state::kSoundValue, 0.3f);
    state::write(state::kControls, 2);
    startLevel();
    EXPECT_FLOAT_EQ(state::read(state::kSoundValue), 0.3f);
    EXPECT_EQ(state::read(state::kControls), 2);
}

// Which zone opens, where the markers and the vehicle go, and what the HUD starts with.
TEST_F(LevelStart, ActivatesExactlyTheSavedZoneAndPlacesMarkersAndVehicle) {
    // A score that no default would give, so the ScoreBar text below can only come from the store.
    state::write(state::kTotalScore, 4321);
    // The first argument is the mode and the second the saved level. Level 2 is the last of the
    // three zones, so a choice that is off by one shows up in the loop.
    startLevel(0, 2);
    EXPECT_EQ(gm().Mode, 0);
    EXPECT_EQ(gm().Level[0], 2);
    // Looks at the closed zones too, since opening Zone2 while another zone stays open would also
    // be wrong.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shown(("Levels/Mode0/Zone" + std::to_string(k)).c_str()), k == 2) << k;
    EXPECT_EQ(gm().LM.get(), obj("Levels/Mode0/Zone2").getComponent<LevelManager>());
    const glm::vec3 startPos = obj("Levels/Mode0/Zone2/Start").transform().position();
    EXPECT_EQ(obj("LevelStart").transform().position(), startPos);
    EXPECT_TRUE(shown("LevelStart") && shown("LevelEnd"));
    EXPECT_EQ(obj("LevelEnd").transform().position(), glm::vec3(0, 0, 200));
    EXPECT_TRUE(car().activeInHierarchy());
    // A small distance is allowed instead of an exact match because the car is a physics body and
    // its position need not stay bit for bit what was assigned.
    EXPECT_NEAR(glm::distance(car().transform().position(), startPos), 0, 0.05f)
        << "placed at CarPosition";
    EXPECT_EQ(text("MainCanvas/CoinsBar/Text"), "0/12");
    EXPECT_EQ(text("MainCanvas/ScoreBar/Text"), "4321");
    // The timer already holds the zone's 80 seconds, but it does not run while timerStart is
    // false.
    EXPECT_FLOAT_EQ(gm().timer, 80.0f);
    EXPECT_FALSE(shown("MainCanvas/TimeBar")) << "the HUD waits for the countdown";
    EXPECT_FALSE(gm().timerStart);
}

TEST_F(LevelStart, SnowShowsInModeOneOnly) {
    startLevel(0, 0);
    EXPECT_FALSE(shown("Snow"));
    // Removes the first level's objects, so that the lookups after the second start cannot find
    // them.
    runtime.unloadAll();
    startLevel(1, 1);
    EXPECT_TRUE(shown("Snow"));
    EXPECT_TRUE(shown("Levels/Mode1/Zone1"));
    EXPECT_FALSE(shown("Levels/Mode0/Zone0"))
        << "the other mode's zones stay as the scene has them";
}

// The level index in the store and the index of the zone that must open for it. Mode 0 has zones 0
// to 2.
struct OutOfRange {
    int saved;
    int expected;
};
class SavedLevelOutOfRange : public LevelFixture,
                             public ::testing::WithParamInterface<OutOfRange> {};

// A damaged saved level would open no zone at all; the nearest zone opens instead.
TEST_P(SavedLevelOutOfRange, OpensTheNearestZone) {
    startLevel(0, GetParam().saved);
    // The corrected index replaces the saved one in Level[0], so code that uses it as an index
    // later gets a zone that exists: -3 becomes 0, while 3 and 99 both become 2.
    EXPECT_EQ(gm().Level[0], GetParam().expected);
    ASSERT_TRUE(gm().LM);
    EXPECT_TRUE(shown(("Levels/Mode0/Zone" + std::to_string(GetParam().expected)).c_str()));
}
INSTANTIATE_TEST_SUITE_P(Cases, SavedLevelOutOfRange,
                         ::testing::Values(OutOfRange{-3, 0}, OutOfRange{3, 2}, OutOfRange{99, 2}),
                         [](const auto& info) {
                             // A gtest name may hold only letters, digits and underscores, so the
                             // minus sign is spelled out: -3 gives SavedMinus3 and 99 gives
                             // Saved99.
                             const int s = info.param.saved;
                             return std::string(s < 0 ? "SavedMinus" : "Saved") +
                                    std::to_string(s < 0 ? -s : s);
                         });

// The level being played, the stored unlocked level, and whether the Skip button must react.
struct SkipCase {
    int saved, unlocked;
    bool interactable;
};
class SkipButton : public LevelFixture, public ::testing::WithParamInterface<SkipCase> {};

// With level 1 played, the button works for an unlocked level of 1 or 0; with level 0 played and 2
// unlocked it does not. The unlocked level is written before startLevel because the button is
// checked right after it, with no further frame.
TEST_P(SkipButton, IsInteractableOnlyAtOrBeyondTheUnlockedLevel) {
    state::write(state::kUnlockedLevelM1, GetParam().unlocked);
    startLevel(0, GetParam().saved);
    EXPECT_EQ(obj("MainCanvas/Skip").getComponent<platform::ui::Button>()->interactable,
              GetParam().interactable);
}
INSTANTIATE_TEST_SUITE_P(Cases, SkipButton,
                         ::testing::Values(SkipCase{0, 2, false}, SkipCase{1, 1, true},
                                           SkipCase{1, 0, true},
                                           // the last level: a skip would save nothing
                                           SkipCase{2, 2, false}),
                         [](const auto& info) {
                             return "Saved" + std::to_string(info.param.saved) + "Unlocked" +
                                    std::to_string(info.param.unlocked);
                         });

// Time is counted from the return of startLevel. The samples bracket each change: the first
// picture appears between 0.98 and 1.03 s, and the timer starts between 3.52 and 3.56 s. A change
// to one step shifts all the later sample points.
TEST_F(LevelStart, CountdownOfThreePicturesHandsOverAt3Point54Seconds) {
    startLevel(0, 0);
    // Fetched while the Instruction object is still hidden. The countdown swaps the sprite on this
    // one Image, so the pointer serves for all three pictures.
    auto* picture = obj("PopupCanvas/Instruction/Picture").getComponent<platform::ui::Image>();
    seconds(0.98);
    EXPECT_FALSE(shown("PopupCanvas/Instruction"));
    seconds(0.05);  // 1.03 s
    EXPECT_TRUE(shown("PopupCanvas/Instruction"));
    EXPECT_EQ(picture->sprite.name, "ui/count_3");
    seconds(0.8);  // 1.83 s
    EXPECT_EQ(picture->sprite.name, "ui/count_2");
    seconds(0.8);  // 2.63 s
    EXPECT_EQ(picture->sprite.name, "ui/count_1");
    seconds(0.82);  // 3.45 s: the pictures are done, the HUD is back
    EXPECT_FALSE(shown("PopupCanvas/Instruction"));
    EXPECT_TRUE(shown("MainCanvas/TimeBar"));
    // The HUD returns before the driving controls do. They appear together with timerStart, so the
    // player cannot drive before the clock runs.
    EXPECT_FALSE(shown("DrivingControls"));
    EXPECT_FALSE(gm().timerStart);
    seconds(0.07);  // 3.52 s
    EXPECT_FALSE(gm().timerStart);
    seconds(0.04);  // 3.56 s
    EXPECT_TRUE(gm().timerStart);
    EXPECT_TRUE(shown("DrivingControls"));
}

TEST_F(LevelStart, ThePulseRunsWhileEachPictureShowsAndStopsAtItsRestingScale) {
    startLevel(0, 0);
    platform::SceneObject& picture = obj("PopupCanvas/Instruction/Picture");
    // At 1.2 s the first picture is showing, so the scale must be above its resting value.
    seconds(1.2);
    EXPECT_GT(picture.transform().localScale.x, 1.01f) << "pulsing";
    seconds(2.3);  // past the last picture
    // Asks for the resting scale itself, because a pulse that is merely halted in mid-swing would
    // leave the picture enlarged.
    EXPECT_FLOAT_EQ(picture.transform().localScale.x, 1.0f);
}

// The saved level and whether the hint hand must appear on it.
struct HandCase {
    int saved;
    bool hand;
};
class HintHand : public LevelFixture, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HintHand, ShowsOnlyOnTheFirstLevelOnceTheCountdownEnds) {
    startLevel(0, GetParam().saved);
    EXPECT_FALSE(shown("MainCanvas/Hand"));
    // Just past the hand-over at about 3.54 s. The check before this line makes sure that the hand
    // does not show during the countdown.
    seconds(3.6);
    EXPECT_EQ(shown("MainCanvas/Hand"), GetParam().hand);
}
INSTANTIATE_TEST_SUITE_P(Cases, HintHand, ::testing::Values(HandCase{0, true}, HandCase{1, false}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.saved);
                         });

TEST_F(LevelStart, OverlayFadesOutInAboutAHundredFrames) {
    startLevel();
    auto* group = obj("StartView").getComponent<platform::ui::CanvasGroup>();
    EXPECT_GT(group->alpha, 0.95f);
    runtime.runFrames(50);
    EXPECT_NEAR(group->alpha, 0.5f, 0.03f);
    runtime.runFrames(55);
    EXPECT_FALSE(shown("StartView"));
}

// The steering scheme reaches the kit's two options, every frame.
TEST_F(LevelStart, SteeringSchemeSetsTheKitsOptions) {
    startDriving();
    auto& kit = platform::vehicle::KitSettings::get();
    struct Case {
        int controls;
        bool wheel, tilt;
    };
    // Starts from the opposite of what the first case expects, so that case passes only if the
    // frame really clears the option.
    kit.accelerometer = true;
    // Scheme 1 sets neither option, 0 the wheel and 2 the tilt; the unknown value 7 behaves like
    // 2. All cases run in one level, which shows that a change made while driving takes effect on
    // the next frame.
    for (Case c : {Case{1, false, false}, Case{0, true, false}, Case{2, false, true},
                   Case{7, false, true}}) {
        state::write(state::kControls, c.controls);
        runtime.frame();
        EXPECT_EQ(kit.steeringWheel, c.wheel) << c.controls;
        EXPECT_EQ(kit.accelerometer, c.tilt) << c.controls;
    }
}

// The mode in the event name counts from one but the level counts from zero: mode 0, level 0 gives
// Mode1LevelStart0, and mode 1, level 1 gives Mode2LevelStart1.
TEST_F(LevelStart, LevelStartEventNamesTheModeAndTheLevel) {
    startLevel(0, 0);
    EXPECT_TRUE(hasEvent("Mode1LevelStart0"));
    runtime.unloadAll();
    startLevel(1, 1);
    EXPECT_TRUE(hasEvent("Mode2LevelStart1"));
}

TEST_F(LevelStart, SoundsPlayOnceAtTheSoundSettingsVolume) {
    // Without this mark the level start would put the default volume 1.0 in place of the 0.5
    // below.
    state::write(state::kByDefault, 1);
    state::write(state::kSoundValue, 0.5f);
    startLevel();
    // Drops whatever the level start played, so the count below covers this one call.
    silence.clearPlays();
    gm().CoinsPickSound();
    ASSERT_EQ(silence.plays().size(), 1u);
    EXPECT_EQ(silence.plays()[0].clip, "sounds/coin");
    // The coin clip plays at 0.6 of the sound setting, here 0.5 * 0.6 = 0.3.
    EXPECT_NEAR(silence.plays()[0].volume, 0.5f * 0.6f, 1e-5);
}

}  // namespace
}  // namespace game
