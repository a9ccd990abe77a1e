/*
 * Plays the end of a level frame by frame and checks its timing and results: the clock running
 * out, the delayed win and fail sequences with their ads, the rating prompt, the unlocking of the
 * second mode and the ways out of a won level. Tests usually begin with startDriving, which loads
 * the level and passes the countdown, then set the clock or call a GameManager method and step
 * time with seconds. Many delays are pinned by one check just before the due moment and one just
 * after, so shifting a wait by a few frames can break them. Results are read from the panels, the
 * store, the recorded ad calls and the analytics events.
 */
#include "LevelFixture.h"

#include "platform/ui/Image.h"

namespace game {
namespace {

using LevelEnd = LevelFixture;

// left is the time in seconds that remains when the label is drawn; text is the label expected for
// it.
struct ClockCase {
    float left;
    const char* text;
};
// TEST_P needs a fixture that also carries the parameter, so each table of cases in this file has
// its own class on top of LevelFixture.
class ClockText : public LevelFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockText, ShowsMinutesAndRoundedSecondsWithTwoDigitsEach) {
    startDriving();
    gm().timer = GetParam().left + kStep;  // the next frame takes one step off
    runtime.frame();
    EXPECT_EQ(text("MainCanvas/TimeBar/Text"), GetParam().text);
}
// 95.3 rounds to 95, which is 1 * 60 + 35 and reads 01:35. 59.6 rounds to 60 first and then splits
// into 1 and 0.
INSTANTIATE_TEST_SUITE_P(Cases, ClockText,
                         ::testing::Values(ClockCase{95.3f, "01:35"}, ClockCase{5.0f, "00:05"},
                                           ClockCase{600.0f, "10:00"}, ClockCase{59.4f, "00:59"},
                                           ClockCase{0.4f, "00:00"},
                                           // rounded before the split: never 00:60 or 01:60
                                           ClockCase{59.6f, "01:00"}, ClockCase{119.7f, "02:00"}),
                         [](const auto& info) {
                             // Test names may not contain a colon, so the one at index 2 becomes
                             // an m: 01:35 gives Shows01m35s.
                             std::string t = info.param.text;
                             return "Shows" + t.replace(2, 1, "m") + "s";
                         });

TEST_F(LevelEnd, TimeRunningOutShowsZeroStopsTheClockAndFailsLater) {
    startDriving();
    // Half a frame is left, so the next frame would take the clock to minus half a step; the label
    // must still read zero.
    gm().timer = 0.5f * kStep;
    runtime.frame();
    EXPECT_EQ(text("MainCanvas/TimeBar/Text"), "00:00") << "never a negative minute";
    EXPECT_FALSE(gm().timerStart);
    // The fail panel is due 1.5 s after the clock ends. 1.45 s is 87 frames, still too early; 0.07
    // s rounds to 4 more, and 91 frames are about 1.52 s.
    seconds(1.45);
    EXPECT_FALSE(shown("PopupCanvas/Loose"));
    seconds(0.07);
    EXPECT_TRUE(shown("PopupCanvas/Loose"));
    EXPECT_FALSE(car().getComponent<platform::physics::Rigidbody>()->isKinematic());
    seconds(0.1);
    EXPECT_TRUE(car().getComponent<platform::physics::Rigidbody>()->isKinematic())
        << "frozen 0.05 s later";
    // Driving on after a failure has to undo both effects of it: the stopped clock and the frozen
    // body.
    gm().carStart();
    EXPECT_TRUE(gm().timerStart);
    EXPECT_FALSE(car().getComponent<platform::physics::Rigidbody>()->isKinematic());
}

// A full-screen ad covers the game as another screen would: the game's time waits under it,
// whatever time scale the game sets meanwhile (the failure routine sets 1 right after asking
// for its interstitial).
TEST_F(LevelEnd, AFullScreenAdHoldsTheGamesTimeUntilItIsClosed) {
    startDriving();
    seconds(1);  // every ad loaded
    // The fixture's viewer would close the ad by itself a frame later. A manual one leaves it open
    // until the Close button is clicked below, which gives the test time to look at the game
    // underneath.
    sdk->settings().viewer = platform::ads::ViewerMode::Manual;
    gm().timer = 0.5f * kStep;
    seconds(1.6);
    ASSERT_TRUE(shown("PopupCanvas/Loose"));
    ASSERT_TRUE(sdk->network().isShowingFullScreen()) << "the failure's interstitial";
    EXPECT_EQ(runtime.time().timeScale(), 1.0f);
    const double before = runtime.time().time();
    // Two seconds are far longer than the 0.05 s the freeze waits for, so the car can still be
    // unfrozen only because game time is held.
    seconds(2);
    EXPECT_EQ(runtime.time().time(), before) << "scaled time stands still under the ad";
    EXPECT_FALSE(car().getComponent<platform::physics::Rigidbody>()->isKinematic())
        << "the freeze waits 0.05 s of game time";
    runtime.find("AdOverlay/Interstitial/Close")->getComponent<platform::ui::Button>()->click();
    seconds(0.1);
    EXPECT_GT(runtime.time().time(), before);
    EXPECT_TRUE(car().getComponent<platform::physics::Rigidbody>()->isKinematic());

    // While driving, too: the clock does not run under an app-open or an interstitial.
    gm().carStart();
    ASSERT_TRUE(gm().timerStart);
    const float left = gm().timer;
    AdManagement::instance->ShowInterstitial();
    // Repeats what the failure routine does after asking for its ad: a time scale of 1 must not
    // set the clock going again. No frame runs between reading left and showing the ad, so the two
    // values can be compared directly.
    runtime.time().setTimeScale(1);
    seconds(1);
    EXPECT_FLOAT_EQ(gm().timer, left);
}

TEST_F(LevelEnd, TheClockStandsStillUntilTheCountdownEnds) {
    // Stops short of startDriving because the countdown itself is under test: at 3 s the clock
    // still holds its full 60, and by 5 s it has begun to fall.
    startLevel();
    seconds(3.0);
    EXPECT_FLOAT_EQ(gm().timer, 60.0f);
    seconds(2.0);
    EXPECT_LT(gm().timer, 60.0f);
}

TEST_F(LevelEnd, WinningPaysTheRewardAndShowsTheWinPanelAfterTwoSeconds) {
    // Stored before the level loads. The starting balance is then read back from ScoreManager, and
    // both the counter and the store must end 50 above it.
    state::write(state::kTotalCoins, 500);
    startDriving(0, 0);
    const int before = ScoreManager::TotalCoins;
    gm().LevelComplete();
    EXPECT_FALSE(gm().timerStart);
    EXPECT_FALSE(shown("MainCanvas/TimeBar"));
    // The event name counts modes from 1 but levels from 0, so mode 0, level 0 gives
    // Mode1LevelUp0.
    EXPECT_TRUE(hasEvent("Mode1LevelUp0"));
    // 1.95 s is 117 frames and the next 0.1 s adds 6, so the two groups of checks stand on either
    // side of the 2 s mark.
    seconds(1.95);
    EXPECT_FALSE(shown("PopupCanvas/Win"));
    EXPECT_EQ(ScoreManager::TotalCoins, before);
    seconds(0.1);
    EXPECT_TRUE(shown("PopupCanvas/Win"));
    EXPECT_TRUE(shown("PopupCanvas/SuccessBanner"));
    EXPECT_EQ(ScoreManager::TotalCoins, before + 50) << "the scene's reward: no coin was counted";
    EXPECT_EQ(state::read(state::kTotalCoins), before + 50);
    EXPECT_EQ(state::read(state::kSavedLevelM1), 0) << "the win saves nothing by itself";
}

// Banner off at once, reward and win panel at 2 s, success banner at 3 s, interstitial at 3.5 s.
TEST_F(LevelEnd, TheWinShowsItsBannerAndInterstitialInOrder) {
    startDriving(0, 0);
    seconds(1);  // every ad loaded
    ASSERT_TRUE(AdManagement::instance && AdManagement::instance->isAdInitialized);
    auto& calls = sdk->network().calls();
    // Drops the calls made while the level started, so that the counts below belong to the win
    // alone.
    calls.clear();
    gm().LevelComplete();
    EXPECT_EQ(calls.count("banner.hide"), 1);
    seconds(2.95);
    EXPECT_EQ(calls.count("banner.show"), 0);
    seconds(0.1);  // 3.05 s
    EXPECT_EQ(calls.count("banner.show"), 1);
    EXPECT_EQ(calls.count("interstitial.show"), 0);
    seconds(0.5);  // 3.55 s
    EXPECT_EQ(calls.count("interstitial.show"), 1);
}

TEST_F(LevelEnd, FailingShowsAnInterstitialWithTheFailPanel) {
    startDriving(0, 0);
    seconds(1);
    auto& calls = sdk->network().calls();
    calls.clear();
    // Enters the failure directly instead of letting the clock run out. The delay is the same 1.5
    // s: nothing after 87 frames, the ad and the panel after 93.
    gm().failLevel();
    seconds(1.45);
    EXPECT_EQ(calls.count("interstitial.show"), 0);
    seconds(0.1);
    EXPECT_EQ(calls.count("interstitial.show"), 1);
    EXPECT_TRUE(shown("PopupCanvas/Loose"));
}

TEST_F(LevelEnd, RatingGateAsksFirstOnAFlaggedLevelAndLaterLetsTheWinGoOn) {
    startDriving(0, 1);  // zone 1 carries the rating flag
    gm().timer = 2;
    gm().LevelComplete();
    EXPECT_TRUE(shown("RatePopup"));
    seconds(3);
    EXPECT_FALSE(shown("PopupCanvas/Win")) << "no reward before the rating";
    EXPECT_FALSE(hasEvent("Mode1LevelUp1"));
    EXPECT_FALSE(shown("PopupCanvas/Loose")) << "the clock waits with the prompt";
    // Putting the rating off clears the level's flag, which lets the win proceed. Its 2 s wait
    // counts from here, not from LevelComplete.
    obj("RatePopup").getComponent<RateUs>()->Later();
    EXPECT_FALSE(shown("RatePopup"));
    EXPECT_FALSE(gm().LM->rateUs);
    EXPECT_FALSE(store.hasKey("Rated")) << "later is not a rating";
    seconds(2.1);
    EXPECT_TRUE(shown("PopupCanvas/Win"));
}

// storePage tells whether submitting this number of stars must open the store page.
struct RatingCase {
    int stars;
    bool storePage;
};
class Rating : public LevelFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(Rating, SubmittingIsFinalAndOnlyAGoodRatingOpensTheStorePage) {
    startDriving(0, 1);
    gm().LevelComplete();
    auto* prompt = obj("RatePopup").getComponent<RateUs>();
    runtime.frame();
    EXPECT_TRUE(obj("RatePopup/Stars/Submit").getComponent<platform::ui::Button>()->interactable);
    prompt->PickStar(GetParam().stars);
    // Picking a star lights it and those before it: 3 gives S1 to S3 on, S4 and S5 off, and the
    // face ui/face3.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(obj(("RatePopup/Stars/S" + std::to_string(i)).c_str())
                      .getComponent<platform::ui::Image>()
                      ->sprite.name,
                  i <= GetParam().stars ? "ui/star_on" : "ui/star_off");
    EXPECT_EQ(obj("RatePopup/Stars/Face").getComponent<platform::ui::Image>()->sprite.name,
              "ui/face" + std::to_string(GetParam().stars));
    prompt->SubmitRating();
    // An ASSERT, because the next check reads the first link and must not run on an empty list.
    ASSERT_EQ(os.links().size(), GetParam().storePage ? 1u : 0u);
    if (GetParam().storePage) {
        EXPECT_EQ(os.links()[0].url, "dunecrest-store://game/dunecrest");
    }
    EXPECT_TRUE(shown("RatePopup/Thanks"));
    EXPECT_FALSE(shown("RatePopup/Stars"));
    EXPECT_TRUE(state::isSet(state::kRated));
    // The win waits through the thanks page as well; RatingDone releases it, and the panel follows
    // about 2 s later.
    prompt->RatingDone();
    seconds(2.1);
    EXPECT_TRUE(shown("PopupCanvas/Win"));
}
INSTANTIATE_TEST_SUITE_P(Cases, Rating,
                         ::testing::Values(RatingCase{5, true}, RatingCase{3, false}),
                         [](const auto& info) {
                             return "Stars" + std::to_string(info.param.stars);
                         });

TEST_F(LevelEnd, WinningTheLastDesertLevelUnlocksSnowAndSavesNoLevel) {
    // Level 2 is the last of mode 0. Winning it selects mode 1 by itself, before a button is
    // pressed, while the change marker stays 0 until NextLevel.
    startDriving(0, 2);
    gm().LevelComplete();
    seconds(2.1);
    EXPECT_EQ(state::read(state::kSelectedMode), 1);
    EXPECT_TRUE(state::isSet(state::kUnlockedModes));
    EXPECT_TRUE(state::isSet(state::kModeTextures));
    EXPECT_EQ(state::read(state::kModeChangeInMainScene), 0);
    EXPECT_TRUE(shown("PopupCanvas/Win"));
    EXPECT_EQ(obj("PopupCanvas/Win/Frame/Badge").getComponent<platform::ui::Image>()->sprite.name,
              "ui/mode_unlocked");
    EXPECT_FALSE(store.hasKey("SavedLevel_M2"));

    // The next button in the new mode only marks the change.
    gm().NextLevel();
    EXPECT_EQ(state::read(state::kModeChangeInMainScene), 1);
    EXPECT_FALSE(store.hasKey("SavedLevel_M2"));
    // There is no further desert level to move to, so the saved one stays at the 2 that
    // startDriving wrote.
    EXPECT_EQ(state::read(state::kSavedLevelM1), 2);
}

// A player who reached snow level 5 replays the desert finale: the switch to snow must not put
// the snow progress back to its first level.
TEST_F(LevelEnd, ReplayingTheDesertFinaleKeepsSnowProgress) {
    // With the marker already 1, the player has been in snow before, which is the state in which
    // the stored 5s must survive.
    state::write(state::kModeChangeInMainScene, 1);
    state::write(state::kSavedLevelM2, 5);
    state::write(state::kUnlockedLevelM2, 5);
    startDriving(0, 2);
    gm().LevelComplete();
    seconds(2.1);
    gm().NextLevel();
    EXPECT_EQ(state::read(state::kSelectedMode), 1);
    EXPECT_EQ(state::read(state::kSavedLevelM2), 5);
    EXPECT_EQ(state::read(state::kUnlockedLevelM2), 5);
}

TEST_F(LevelEnd, WinningTheLastSnowLevelShowsTheFinalPanelAndKeepsProgress) {
    state::write(state::kModeChangeInMainScene, 1);
    state::write(state::kUnlockedLevelM2, 1);
    // Mode 1, level 1 is the last level of the last mode: a different panel appears, and NextLevel
    // has nothing to advance, so both values stay 1.
    startDriving(1, 1);
    gm().LevelComplete();
    seconds(2.1);
    EXPECT_TRUE(shown("PopupCanvas/WinEnd"));
    EXPECT_FALSE(shown("PopupCanvas/Win"));
    EXPECT_TRUE(hasEvent("Mode2LevelUp1"));
    gm().NextLevel();
    EXPECT_EQ(state::read(state::kSavedLevelM2), 1);
    EXPECT_EQ(state::read(state::kUnlockedLevelM2), 1);
}

// One way of leaving a won level: the stored progress before and after it, and the scene it must
// lead to.
struct LeaveCase {
    const char* how;
    int saved, unlocked;  // before
    int savedAfter, unlockedAfter;
    const char* scene;
};
class LeavingAWonLevel : public LevelFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAWonLevel, SavesProgressOnlyThroughNextAndHomeSuccess) {
    const LeaveCase& c = GetParam();
    // Only the unlocked level is written here; startDriving stores the saved one.
    state::write(state::kUnlockedLevelM1, c.unlocked);
    startDriving(0, c.saved);
    gm().LevelComplete();
    seconds(2.1);
    const std::string how = c.how;
    // The names are matched by hand, and a how that fits none of the first three runs RestartNext.
    // A new way out needs its own branch.
    if (how == "NextLevel")
        gm().NextLevel();
    else if (how == "HomeSuccess")
        gm().HomeSuccess();
    else if (how == "Home")
        gm().Home();
    else
        gm().RestartNext();
    EXPECT_EQ(state::read(state::kSavedLevelM1), c.savedAfter);
    EXPECT_EQ(state::read(state::kUnlockedLevelM1), c.unlockedAfter);
    // The scene change takes effect in a frame, so the active name is read after one has run,
    // while the progress is checked at once.
    runtime.frame();
    EXPECT_EQ(runtime.scenes().activeSceneName(), c.scene);
}
// In the replay case the saved level moves from 0 to 1 but the unlocked one stays 2, since
// replaying must not lower it. The index in the name keeps the two NextLevel cases distinct, as
// test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingAWonLevel,
    ::testing::Values(LeaveCase{"NextLevel", 0, 0, 1, 1, "Loading"},
                      LeaveCase{"NextLevel", 0, 2, 1, 2, "Loading"},  // a replayed level
                      LeaveCase{"HomeSuccess", 1, 1, 2, 2, "SplashScene"},
                      LeaveCase{"Home", 1, 1, 1, 1, "SplashScene"},
                      LeaveCase{"RestartNext", 0, 0, 0, 0, "Loading"}),
    [](const auto& info) { return std::string(info.param.how) + std::to_string(info.index); });

TEST_F(LevelEnd, RestartReloadsTheLevelScene) {
    startDriving();
    gm().Restart();
    runtime.frame();
    EXPECT_EQ(runtime.scenes().activeSceneName(), "MainScene");
}

TEST_F(LevelEnd, DebugKeysActOnlyWhenSwitchedOn) {
    startDriving(0, 0);
    scripted.tap(platform::input::Key::Y);
    runtime.runFrames(3);
    EXPECT_EQ(runtime.scenes().activeSceneName(), "MainScene");
    EXPECT_FALSE(store.hasKey("UnlockedLevel_M1")) << "y must not save a level as won";

    // The flag is static and outlives this test; the fixture's SetUp switches it off again for the
    // next one. With it on, the same key wins level 0, so level 1 becomes unlocked.
    state::DeveloperSettings::debugKeys = true;
    scripted.tap(platform::input::Key::Y);
    runtime.runFrames(3);
    EXPECT_EQ(runtime.scenes().activeSceneName(), "Loading");
    EXPECT_EQ(state::read(state::kUnlockedLevelM1), 1);
}

}  // namespace
}  // namespace game
