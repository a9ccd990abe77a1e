/*
 * Plays levels in the fixture's scene and interrupts them with menus, ads, lost focus, crashes and
 * wins. A test usually brings a run to the driving state with startDriving(mode, level), calls
 * GameManager's methods as the buttons would, steps time with seconds(), and checks that the
 * panels shown, the clock and the hold on the car agree. Progress passes through state::read() and
 * state::write(), and video rewards through a static callback that a test can call itself. Further
 * classes cover the respawn, the settings panel and the promotion banner.
 */
#include "LevelFixture.h"

#include <functional>
#include <limits>

#include "game/level/SuccessBanner.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace game {
namespace {

using InLevelMenus = LevelFixture;

bool kinematic(platform::SceneObject& car) {
    return car.getComponent<platform::physics::Rigidbody>()->isKinematic();
}

// Without the ad loading panel the menus open at once; the clock must stop on the press.
TEST_F(InLevelMenus, PauseStopsTheClockAtOnceFreezesTheCarAndResumeDrivesOn) {
    startDriving();
    gm().PauseMenu();
    EXPECT_FALSE(gm().timerStart);
    EXPECT_TRUE(shown("PopupCanvas/Pause"));
    EXPECT_FALSE(shown("MainCanvas/TimeBar"));
    EXPECT_FALSE(shown("DrivingControls")) << "the controls go with the HUD";
    const float left = gm().timer;
    seconds(1);
    EXPECT_FLOAT_EQ(gm().timer, left);
    // Looked at only after that second, as the hold may come later than the press. Resume() is
    // held to more: clock and car must be free at once.
    EXPECT_TRUE(kinematic(car()));
    gm().Resume();
    EXPECT_TRUE(gm().timerStart);
    EXPECT_FALSE(kinematic(car()));
    EXPECT_TRUE(shown("DrivingControls"));
    EXPECT_FALSE(shown("PopupCanvas"));
    seconds(0.5);
    EXPECT_LT(gm().timer, left);
}

// Whatever order the buttons come in, no panel leaves the clock running behind it and no
// release lets a car go that must stay still.
TEST_F(InLevelMenus, MenusOpenOnlyOverADrivingRunAndOneAtATime) {
    // startLevel() leaves the run in its countdown, where a pause is refused; 3.6 s later the
    // clock runs.
    startLevel();
    gm().PauseMenu();  // the countdown
    EXPECT_FALSE(shown("PopupCanvas/Pause"));
    seconds(3.6);
    ASSERT_TRUE(gm().timerStart);

    // The second press comes while the panel is already up and must not count twice, or a single
    // Resume() would not be enough.
    gm().PauseMenu();
    gm().PauseMenu();
    gm().ShowSetting();
    EXPECT_FALSE(shown("PopupCanvas/Settings")) << "one menu at a time";
    gm().HideSetting();
    EXPECT_FALSE(gm().timerStart) << "closing a panel that is not open releases nothing";
    gm().Resume();
    EXPECT_TRUE(gm().timerStart);
    gm().Resume();
    EXPECT_TRUE(gm().timerStart);

    // A resume right after the pause: the freeze still waiting must not catch the car.
    gm().PauseMenu();
    gm().Resume();
    // Long enough for a freeze left over from the pause to strike.
    seconds(0.2);
    EXPECT_FALSE(kinematic(car()));

    gm().markWon();  // the finish line is crossed
    gm().PauseMenu();
    gm().ShowSetting();
    EXPECT_FALSE(gm().menuOpen());
    EXPECT_FALSE(shown("PopupCanvas/Pause"));
}

// A crash or the finish in the frame a menu opens ends the run under it (the soak found a
// crash under the skip offer): closing the menu must leave the end panel to come, not drive a
// level on whose car is gone.
TEST_F(InLevelMenus, ARunThatEndsUnderAMenuStaysEndedWhenItCloses) {
    // Pairs the method that opens a menu with the one that closes it. Three menus, two endings and
    // two moments of closing give twelve runs.
    struct Menu {
        const char* name;
        void (GameManager::*open)();
        void (GameManager::*close)();
    };
    const Menu menus[] = {{"pause", &GameManager::PauseMenu, &GameManager::Resume},
                          {"settings", &GameManager::ShowSetting, &GameManager::HideSetting},
                          {"skip offer", &GameManager::ShowSkipOffer, &GameManager::HideSkipOffer}};
    for (const Menu& menu : menus) {
        for (const bool crash : {true, false}) {
            for (const bool panelFirst : {false, true}) {
                SCOPED_TRACE(std::string(menu.name) + (crash ? ", a crash" : ", the finish") +
                             (panelFirst ? ", closed over the end panel" : ", closed at once"));
                // Each run finishes with its end panel up, so the next one begins from an unloaded
                // scene.
                runtime.unloadAll();
                startDriving(0, 0);
                (gm().*menu.open)();
                ASSERT_TRUE(gm().menuOpen());
                // The contact is delivered by hand instead of by driving, so it can happen while
                // the menu is open: the car's sensor reaching the ground is a crash, the finish
                // collider reaching the car a win.
                if (crash)
                    obj("Ground").getComponent<Ground>()->onTriggerEnter(
                        colliderOf(obj("Car/Sensor")));
                else
                    car().getComponent<CarTriger>()->onTriggerEnter(
                        colliderOf(zoneChild("Finish")));
                // Four seconds let the end panel come up first, so the menu closes over it;
                // otherwise the menu closes in the same frame as the crash or finish.
                if (panelFirst) seconds(4);
                (gm().*menu.close)();
                seconds(4);
                EXPECT_TRUE(shown(crash ? "PopupCanvas/Loose" : "PopupCanvas/Win"));
                EXPECT_NE(gm().runEnd(), GameManager::RunEnd::None);
                EXPECT_FALSE(gm().timerStart);
                EXPECT_FALSE(gm().menuOpen());
                EXPECT_FALSE(shown("MainCanvas/TimeBar"));
                EXPECT_FALSE(shown("PopupCanvas/Pause") || shown("PopupCanvas/SkipOffer"));
                EXPECT_FALSE(obj("PopupCanvas/Settings").activeSelf());
            }
        }
    }
}

TEST_F(InLevelMenus, EscapeAndFocusLossPauseAndEscapeClosesThePanel) {
    startDriving();
    scripted.tap(platform::input::Key::Escape);
    runtime.frame();
    EXPECT_TRUE(shown("PopupCanvas/Pause"));
    runtime.frame();
    scripted.tap(platform::input::Key::Escape);
    runtime.frame();
    EXPECT_FALSE(shown("PopupCanvas/Pause"));
    EXPECT_TRUE(gm().timerStart);
    os.setFocus(false);
    runtime.frame();
    EXPECT_TRUE(shown("PopupCanvas/Pause"));
    EXPECT_FALSE(gm().timerStart);
    os.setFocus(true);
}

TEST_F(InLevelMenus, BackFromTheBackgroundOrAnAdTheRunIsCountedInWithTheCarHeld) {
    using platform::ads::AppState;
    // Two ways out of the game and back. The manual ad viewer keeps the interstitial up until its
    // Close button is clicked, so the test decides how long it lasts.
    const struct Away {
        const char* what;
        std::function<void()> leave, back;
    } ways[] = {
        {"the background", [this] { sdk->notifyAppState(AppState::Background); },
         [this] { sdk->notifyAppState(AppState::Foreground); }},
        {"an interstitial",
         [this] {
             sdk->settings().viewer = platform::ads::ViewerMode::Manual;
             AdManagement::instance->ShowInterstitial();
         },
         [this] {
             runtime.find("AdOverlay/Interstitial/Close")
                 ->getComponent<platform::ui::Button>()
                 ->click();
         }},
    };
    for (const Away& way : ways) {
        SCOPED_TRACE(way.what);
        startDriving();
        seconds(1);  // every ad loaded
        way.leave();
        seconds(0.1);
        ASSERT_FALSE(gm().timerStart);
        EXPECT_FALSE(shown("PopupCanvas/Pause")) << "no pause panel to dismiss on the way back";
        // Taken while away. Neither the 5 s gone nor the first 1.6 s of the count may lower it.
        const float left = gm().timer;
        seconds(5);
        way.back();
        seconds(0.1);
        EXPECT_TRUE(shown("PopupCanvas/Instruction")) << "the 3-2-1 count";
        // This leads to 1.6 s after the return, inside a count of 2.45 s; the next 1.5 s lead to
        // 3.1 s, past its end.
        seconds(1.5);
        EXPECT_TRUE(kinematic(car())) << "held through the count";
        EXPECT_FALSE(gm().timerStart);
        EXPECT_FLOAT_EQ(gm().timer, left) << "the clock stands still while away and counting";
        seconds(1.5);
        EXPECT_FALSE(shown("PopupCanvas/Instruction"));
        EXPECT_FALSE(kinematic(car()));
        EXPECT_TRUE(gm().timerStart);
        EXPECT_TRUE(shown("DrivingControls"));
        EXPECT_LT(gm().timer, left) << "and runs again";
    }
}

// Away again during the count back in: the count on return is the one that drives on, and a
// pause opened once the car drives is not hidden by an older count finishing under it.
TEST_F(InLevelMenus, AwayAgainDuringTheCountBackInTheLastCountDrivesOnAndAPauseStaysUp) {
    using platform::ads::AppState;
    startDriving();
    seconds(1);
    sdk->notifyAppState(AppState::Background);
    seconds(0.5);
    sdk->notifyAppState(AppState::Foreground);
    seconds(0.2);
    sdk->notifyAppState(AppState::Background);
    seconds(1);
    sdk->notifyAppState(AppState::Foreground);
    // With this return as zero, the first count began at -1.2 s and would have ended at 1.25 s,
    // while the last ends at 2.45 s. The checks below fall at 2.35 s, with the car still held, and
    // at 2.65 s, when it drives.
    seconds(0.2);
    ASSERT_TRUE(shown("PopupCanvas/Instruction"));
    // A count takes 2.45 s: the first one's end, had it gone on, is behind, the last's ahead.
    seconds(2.15);
    EXPECT_TRUE(kinematic(car())) << "held until the last count is over";
    EXPECT_TRUE(shown("PopupCanvas/Instruction"));
    seconds(0.3);
    ASSERT_FALSE(kinematic(car()));
    ASSERT_TRUE(gm().timerStart);
    gm().PauseMenu();
    // Longer than a whole count, so one still running would end in this time and take the pause
    // panel with it.
    seconds(3);
    EXPECT_TRUE(shown("PopupCanvas/Pause")) << "no count left to hide it";
    gm().Resume();
    EXPECT_FALSE(kinematic(car()));
    EXPECT_TRUE(shown("DrivingControls"));
}

// A full-screen ad over the count back in (the clock runs under it) holds the car again, and
// closing it counts in anew instead of leaving the car held for good.
TEST_F(InLevelMenus, AnAdOverTheCountBackInCountsInAgainOnItsClose) {
    using platform::ads::AppState;
    startDriving();
    seconds(1);  // every ad loaded
    sdk->notifyAppState(AppState::Background);
    seconds(0.5);
    sdk->notifyAppState(AppState::Foreground);
    seconds(0.2);
    // The viewer turns manual only now, 0.2 s into the count, so the ad covers the count and stays
    // until it is closed.
    sdk->settings().viewer = platform::ads::ViewerMode::Manual;
    AdManagement::instance->ShowInterstitial();
    seconds(6);  // longer than a count, under the ad
    runtime.find("AdOverlay/Interstitial/Close")->getComponent<platform::ui::Button>()->click();
    seconds(0.1);
    EXPECT_TRUE(shown("PopupCanvas/Instruction")) << "counted in anew";
    EXPECT_TRUE(kinematic(car()));
    seconds(3);
    EXPECT_FALSE(shown("PopupCanvas/Instruction"));
    EXPECT_FALSE(kinematic(car()));
    EXPECT_TRUE(gm().timerStart);
}

TEST_F(InLevelMenus, APausedRunStaysPausedThroughTheBackgroundAndResumesAtOnce) {
    startDriving();
    gm().PauseMenu();
    sdk->notifyAppState(platform::ads::AppState::Background);
    seconds(1);
    sdk->notifyAppState(platform::ads::AppState::Foreground);
    seconds(0.5);
    EXPECT_TRUE(shown("PopupCanvas/Pause"));
    EXPECT_FALSE(shown("PopupCanvas/Instruction"));
    gm().Resume();
    EXPECT_TRUE(gm().timerStart);
    EXPECT_FALSE(kinematic(car()));
}

TEST_F(InLevelMenus, SettingsCloseTheirPanelLaterAndDriveOn) {
    startDriving();
    gm().ShowSetting();
    EXPECT_TRUE(shown("PopupCanvas/Settings"));
    EXPECT_FALSE(shown("MainCanvas"));
    // Clock and HUD are back at once while the panel itself lingers; the 0.07 s below is just past
    // its 0.05 s.
    gm().HideSetting();
    EXPECT_TRUE(gm().timerStart);
    EXPECT_TRUE(shown("MainCanvas"));
    EXPECT_TRUE(shown("PopupCanvas/Settings"));
    seconds(0.07);
    EXPECT_FALSE(shown("PopupCanvas/Settings")) << "gone 0.05 s later";
}

// One way to lose, and the clock expected after the respawn. Running out of time grants 60 s,
// since nothing is left to go on with; a fall keeps what was left.
struct RespawnCase {
    const char* name;
    bool timedOut;
    float expectedTimer;  // < 0: the time that was left
};
class Respawn : public LevelFixture, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(Respawn, RestartsAtTheLastCoinWithTheCoinsKept) {
    startDriving(0, 0);
    // A unit short of the first coin, which lies near z = 20, so the car touches it. That coin is
    // then the place the respawn must return to.
    car().transform().setPosition({0, 1, 19});
    seconds(1.0);  // the first coin is collected
    ASSERT_EQ(text("MainCanvas/CoinsBar/Text"), "1/12");
    // Half a step of time runs out on the next step, so the loss comes from the clock itself.
    if (GetParam().timedOut)
        gm().timer = 0.5f * kStep;
    else
        car().transform().setPosition({0, -40, 0});  // into the crash volume
    seconds(4);
    ASSERT_TRUE(shown("PopupCanvas/Loose"));
    const float left = gm().timer;
    EXPECT_EQ(gm().failReason(), GetParam().timedOut ? GameManager::FailReason::TimeOut
                                                     : GameManager::FailReason::Fall);
    gm().watcvideo();
    seconds(0.25);
    EXPECT_FALSE(shown("PopupCanvas/Loose"));
    EXPECT_TRUE(gm().timerStart);
    EXPECT_NEAR(gm().timer, GetParam().expectedTimer < 0 ? left : GetParam().expectedTimer, 0.1f);
    EXPECT_EQ(text("MainCanvas/CoinsBar/Text"), "1/12");
    EXPECT_NEAR(car().transform().position().z, 20, 1.5f) << "where the coin was";
    EXPECT_TRUE(car().activeSelf());
    EXPECT_FALSE(kinematic(car()));
    EXPECT_EQ(runtime.find("Wreck"), nullptr);
    EXPECT_EQ(gm().runEnd(), GameManager::RunEnd::None);
}
INSTANTIATE_TEST_SUITE_P(Cases, Respawn,
                         ::testing::Values(RespawnCase{"TimeOut", true, 60.0f},
                                           RespawnCase{"Fall", false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InLevelMenus, NoVideoForARespawnShowsThePopupAndClosingItFailsAgain) {
    startDriving();
    AdManagement::instance->_rewardedInterstitialAd.reset();
    gm().failLevel();
    seconds(1.6);
    gm().WatchVideoFail();
    EXPECT_TRUE(shown("PopupCanvas/VideoNotAvailable"));
    gm().hidevideoNotAvialable();
    EXPECT_FALSE(shown("PopupCanvas/VideoNotAvailable"));
    EXPECT_FALSE(gm().timerStart);
}

TEST_F(InLevelMenus, DoubleRewardPaysTwiceMoreOrSaysTryLaterAndIsOfferedOnce) {
    startDriving();
    gm().LevelComplete();
    seconds(2.1);
    // Taken after the win has paid out, so the comparisons below show the bonus alone.
    const int afterWin = ScoreManager::TotalCoins;
    AdManagement::instance->_rewardedInterstitialAd.reset();
    gm().doubleCoins();
    EXPECT_TRUE(shown("PopupCanvas/VideoResult"));
    EXPECT_EQ(text("PopupCanvas/VideoResult/Text"), "Please try again later");
    EXPECT_EQ(
        obj("PopupCanvas/VideoResult/Picture").getComponent<platform::ui::Image>()->sprite.name,
        "ui/video_available");
    // The button is used up even though no video came and nothing was paid.
    EXPECT_FALSE(gm().DoubleCoins->interactable);
    EXPECT_EQ(ScoreManager::TotalCoins, afterWin);

    // doubleCoins() leaves its reward in this static callback, and calling it does what a watched
    // video would. The bonus is 2 * 50 = 100, which makes 150 from this level together with the
    // win.
    WatchVideo::currentVideoWatchedCallback();  // the same request, had a video been watched
    EXPECT_EQ(text("PopupCanvas/VideoResult/Text"), "You level reward has been doubled");
    EXPECT_EQ(ScoreManager::TotalCoins, afterWin + 100)
        << "twice the reward of 50 on top of the win's";
}

TEST_F(InLevelMenus, SkipIsNotOfferedOnAModesLastLevelAndSavesElsewhere) {
    startDriving(0, 2);  // the fixture's last desert level
    EXPECT_FALSE(shown("MainCanvas/Skip"));
    // Calls made directly, past the hidden button, must be refused too.
    gm().ShowSkipOffer();
    gm().SkipLevel();
    EXPECT_FALSE(shown("PopupCanvas/SkipOffer"));
    // The callback is static, so it has to be empty before the second half, where its presence
    // proves that a video was asked for.
    EXPECT_FALSE(WatchVideo::currentVideoWatchedCallback) << "no video is asked for";

    startDriving(0, 1);
    EXPECT_TRUE(shown("MainCanvas/Skip"));
    gm().ShowSkipOffer();
    EXPECT_TRUE(shown("PopupCanvas/SkipOffer"));
    EXPECT_FALSE(gm().timerStart);
    gm().SkipLevel();
    ASSERT_TRUE(WatchVideo::currentVideoWatchedCallback);
    // Calling it does what a watched video would. Skipping level 1 stores 2 as both the saved and
    // the unlocked level; the M1 keys belong to the desert and the M2 keys to snow.
    WatchVideo::currentVideoWatchedCallback();
    EXPECT_EQ(state::read(state::kSavedLevelM1), 2);
    EXPECT_EQ(state::read(state::kUnlockedLevelM1), 2);
}

// Any stored mode that is neither desert nor snow, however large: nothing is sized by it.
TEST_F(InLevelMenus, ABadStoredModePlaysTheDesertWithAWarning) {
    for (int stored : {7, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        // Opened inside the loop, so each stored mode must give a warning of its own.
        platform::LogCapture log;
        startDriving(stored, 1);
        EXPECT_EQ(gm().Mode, 0) << stored;
        EXPECT_EQ(gm().Level.size(), 2u) << stored;
        // The bad value is replaced in the store as well, so the next load finds a valid mode.
        EXPECT_EQ(state::read(state::kSelectedMode), 0) << stored;
        EXPECT_TRUE(log.contains("neither 0 nor 1")) << stored;
    }
}

// The desert finale switches to snow; a replay of it, then a snow level played and won, must
// save that snow level even though it is the first save after the switch.
TEST_F(InLevelMenus, TheFirstSnowWinAfterTheDesertFinaleIsSaved) {
    startDriving(0, 2);
    gm().LevelComplete();
    seconds(2.1);
    // Winning the last desert level has already selected snow, so a save made now sees mode 1
    // although the win was in the desert.
    ASSERT_EQ(state::read(state::kSelectedMode), 1);
    ASSERT_EQ(state::read(state::kModeChangeInMainScene), 0);
    gm().updateLevels();  // the finale's own save: nothing for snow
    EXPECT_EQ(state::read(state::kSavedLevelM2), 0);

    state::write(state::kModeChangeInMainScene, 0);  // as after a replay or a quit
    startDriving(1, 0);
    gm().LevelComplete();
    seconds(2.1);
    gm().updateLevels();
    // The first snow save sets the flag and still stores its own progress: winning level 0 makes
    // level 1 the saved and unlocked one.
    EXPECT_EQ(state::read(state::kModeChangeInMainScene), 1);
    EXPECT_EQ(state::read(state::kSavedLevelM2), 1);
    EXPECT_EQ(state::read(state::kUnlockedLevelM2), 1);
}

TEST_F(InLevelMenus, PanelSwitchHidesTheRememberedPanelAndShowsTheOther) {
    startDriving();
    // takeother() names the panel that a later switch is to hide. It is then turned on by hand, so
    // that onffCheck() has something visible to hide when it shows the other.
    gm().takeother(&obj("PopupCanvas/Pause"));
    obj("PopupCanvas/Pause").setActive(true);
    gm().onffCheck(&obj("PopupCanvas/SkipOffer"));
    EXPECT_FALSE(obj("PopupCanvas/Pause").activeSelf());
    EXPECT_TRUE(obj("PopupCanvas/SkipOffer").activeSelf());
}

// --- the settings panel ---

class Settings : public LevelFixture {
protected:
    // Stored values are shown when the panel opens, so a test writes them before calling this. The
    // 0.1 s gives the panel time to take them up.
    void open() {
        startDriving();
        gm().ShowSetting();
        seconds(0.1);
    }
    platform::ui::Toggle& toggle(const char* name) {
        return *obj((std::string("PopupCanvas/Settings/") + name).c_str())
                    .getComponent<platform::ui::Toggle>();
    }
    bool check(const char* name) {
        return obj((std::string("PopupCanvas/Settings/") + name + "/Check").c_str()).activeSelf();
    }
    float slider(const char* name) {
        return obj((std::string("PopupCanvas/Settings/") + name).c_str())
            .getComponent<platform::ui::Slider>()
            ->value;
    }
    float musicVolume() {
        return obj("Music").getComponent<platform::audio::AudioSource>()->volume;
    }
};

TEST_F(Settings, TheVeryFirstOpeningStoresTheDefaults) {
    // Nothing is stored yet, so the panel chooses: both sliders full, the Buttons scheme, and
    // kByDefault set to 1 to mark the defaults as written.
    open();
    EXPECT_FLOAT_EQ(slider("Sound"), 1.0f);
    EXPECT_FLOAT_EQ(slider("Music"), 1.0f);
    EXPECT_TRUE(toggle("Buttons").isOn);
    EXPECT_TRUE(check("Buttons"));
    EXPECT_FALSE(toggle("Wheel").isOn);
    EXPECT_FALSE(toggle("Tilt").isOn);
    EXPECT_EQ(state::read(state::kByDefault), 1);
    EXPECT_EQ(state::read(state::kSoundOn), "1") << "the interface's chimes are heard";
}

TEST_F(Settings, StoredValuesAreShownAndTheMusicPlaysAtThem) {
    // Marks the defaults as already written, so that opening the panel does not replace the values
    // below.
    state::write(state::kByDefault, 1);
    state::write(state::kSoundValue, 0.3f);
    state::write(state::kMusicValue, 0.7f);
    state::write(state::kControls, 2);
    open();
    EXPECT_FLOAT_EQ(slider("Sound"), 0.3f);
    EXPECT_FLOAT_EQ(slider("Music"), 0.7f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
    EXPECT_TRUE(toggle("Tilt").isOn);
    EXPECT_TRUE(check("Tilt"));
}

TEST_F(Settings, AnUnknownSchemeLeavesTheTogglesAsTheSceneHasThem) {
    state::write(state::kByDefault, 1);
    // No scheme has this number. The scene's own state, with Tilt on, must show through instead of
    // the toggles being cleared.
    state::write(state::kControls, 5);
    open();
    EXPECT_TRUE(toggle("Tilt").isOn);
    EXPECT_FALSE(toggle("Wheel").isOn);
    EXPECT_FALSE(toggle("Buttons").isOn);
}

TEST_F(Settings, ChangesAreStoredAtOnceAndTheMusicFollows) {
    open();
    auto* panel = obj("PopupCanvas/Settings").getComponent<SettingMusic>();
    // Set without notifying, so the slider itself calls nothing, and the SetMusic() below is what
    // stores the value and passes it to the music.
    obj("PopupCanvas/Settings/Music")
        .getComponent<platform::ui::Slider>()
        ->setValueWithoutNotify(0.25f);
    panel->SetMusic();
    EXPECT_FLOAT_EQ(state::read(state::kMusicValue), 0.25f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.25f);
    obj("PopupCanvas/Settings/Sound")
        .getComponent<platform::ui::Slider>()
        ->setValueWithoutNotify(0.4f);
    panel->SetSound();
    EXPECT_FLOAT_EQ(state::read(state::kSoundValue), 0.4f);
    EXPECT_EQ(state::read(state::kSoundOn), "1");
    // kSoundOn follows the slider: "1" at 0.4 above, "0" at zero.
    obj("PopupCanvas/Settings/Sound")
        .getComponent<platform::ui::Slider>()
        ->setValueWithoutNotify(0);
    panel->SetSound();
    EXPECT_EQ(state::read(state::kSoundOn), "0") << "sound off silences the chimes";
    panel->setStearingControls();
    EXPECT_EQ(state::read(state::kControls), 0);
    EXPECT_TRUE(toggle("Wheel").isOn);
    EXPECT_TRUE(check("Wheel"));
    EXPECT_FALSE(check("Buttons"));

    // Without a music object to follow, the value is stored and no volume changes.
    panel->BackgroundMusic = &obj("Score");
    obj("PopupCanvas/Settings/Music")
        .getComponent<platform::ui::Slider>()
        ->setValueWithoutNotify(0.9f);
    panel->SetMusic();
    EXPECT_FLOAT_EQ(state::read(state::kMusicValue), 0.9f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.25f);
}

TEST_F(Settings, TheMusicLivesAcrossScenesAndIsNeverDoubled) {
    startLevel();
    platform::SceneObject* first = runtime.find("Music");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(MusicOn::instance, first->getComponent<MusicOn>());
    startLevel();  // the scene comes again, with its own music object
    seconds(0.1);
    int musics = 0;
    runtime.visitLive([&](platform::SceneObject& o) {
        if (o.getComponent<MusicOn>()) ++musics;
        return true;
    });
    EXPECT_EQ(musics, 1);
    // The pointer in first can still be used only because its object outlives the scene change.
    EXPECT_EQ(MusicOn::instance, first->getComponent<MusicOn>());
}

// --- the cross-promotion banner ---

class Banner : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // BannerNo is static and lasts from load to load and from test to test, so each test puts
        // it back to the first picture.
        SuccessBanner::BannerNo = 0;
    }
    // Loads a scene with one banner. sprites and urls are JSON lists pasted in as text. Use the
    // returned banner before the next call, which loads the scene again.
    SuccessBanner& load(const std::string& sprites, const std::string& urls) {
        runtime.scenes().addSceneText("BannerScene", R"({"name": "BannerScene", "objects": [
          {"id": "ads", "name": "AdService", "components": [
            {"type": "AdManagement", "fields": {"_consentController": "#ads"}}, {"type": "PelionConsentController"}]},
          {"id": "b", "name": "Banner", "components": [{"type": "Image"},
            {"type": "SuccessBanner", "fields": {"BannerImage": "#b", "BannerSprites": )" +
                                                         sprites + R"(, "Bannerurl": )" + urls +
                                                         "}}]}]}");
        EXPECT_TRUE(runtime.scenes().loadNow("BannerScene"));
        runtime.frame();
        return *runtime.find("Banner")->getComponent<SuccessBanner>();
    }
};

TEST_F(Banner, SixWinsShowThePicturesInTurn) {
    std::string shown;
    for (int win = 0; win < 6; ++win) {
        SuccessBanner& b = load(R"(["p0", "p1", "p2", "p3"])", R"(["a0", "a1", "a2", "a3"])");
        // Cuts the "p" off, leaving the picture's number; four pictures over six loads give 0, 1,
        // 2, 3 and then 0, 1.
        shown += b.BannerImage->sprite.name.substr(1);
    }
    EXPECT_EQ(shown, "012301");
}

TEST_F(Banner, NoPicturesHideTheBannerAndAMissingLinkOpensNothing) {
    SuccessBanner& empty = load("[]", "[]");
    EXPECT_FALSE(empty.object().activeSelf());
    // BannerNo stays 0 through the empty lists, so this load shows p0 and the next p1, whose link
    // is missing. The third wraps round to p0 and opens a0.
    load(R"(["p0", "p1"])", R"(["a0"])");
    SuccessBanner& unlinked = load(R"(["p0", "p1"])", R"(["a0"])");  // shows p1, which has no app
    unlinked.BannerLink();
    EXPECT_TRUE(os.links().empty());
    SuccessBanner& linked = load(R"(["p0", "p1"])", R"(["a0", "a1"])");
    linked.BannerLink();
    ASSERT_EQ(os.links().size(), 1u);
    EXPECT_EQ(os.links()[0].url, "dunecrest-store://app/a0");
}

}  // namespace
}  // namespace game
