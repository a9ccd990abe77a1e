#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Replay.h"
#include "game/menus/RatingHost.h"
#include "game/presentation/InstructionsHost.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/KitSettings.h"

namespace game {

class Ground;
class LevelManager;

using platform::isShown;
using platform::setShown;

// The controller of one level run in the gameplay scene: it opens the run (mode, zone,
// markers, colour, fade, countdown), runs the clock, and ends it in the success or the
// failure routine; its buttons save progress and leave the scene.
class GameManager : public platform::Component, public RatingHost, public InstructionsHost {
public:
    // One play mode's level zones; the index is the level.
    struct LevelsModes {
        std::vector<platform::Ref<platform::SceneObject>> LevelZones;
        static void describe(platform::StructSchema<LevelsModes>& s);
    };

    static inline GameManager* Instance = nullptr;

    platform::Ref<platform::SceneObject> LevelStart, LevelEnd;
    platform::Ref<platform::SceneObject> CarPosition;
    platform::Ref<platform::SceneObject> snow;
    platform::Ref<game::Ground> Ground;  // the scene's one crash handler, looked up at scene start
    std::vector<LevelsModes> LevelModes;
    platform::Ref<LevelManager> LM;
    platform::Ref<platform::SceneObject> LevelCar;
    platform::Ref<platform::SceneObject> endPos;
    platform::Ref<platform::vehicle::FollowCamera> TorvaCamera;
    int Mode = 0;
    std::vector<int> Level{0, 0};
    platform::Ref<platform::ui::Image> StartView;
    platform::Ref<platform::ui::Canvas> TorvaCanvas;
    platform::Ref<platform::SceneObject> pause, settingBtn;
    platform::Ref<platform::ui::Button> SkipLevelBtn;
    platform::Ref<platform::ui::Canvas> PopupCanvas, rateUsPopuo, MainCanvas;
    platform::Ref<platform::SceneObject> Instruction;
    platform::Ref<platform::SceneObject> Win, Loose, Pause, settingCan, videoNotAvailable;
    platform::AssetName modeUnlockedImage;
    platform::Ref<platform::SceneObject> WinEnd;
    platform::Ref<platform::ui::Image> Watchvideo;
    platform::Ref<platform::ui::Text> WatchvideoText;
    platform::AssetName VideoAvailable, SuccessPop;
    platform::Ref<platform::ui::Button> DoubleCoins;
    platform::Ref<platform::ui::Image> HandIcons_Race;
    bool timerStart = false;
    platform::Ref<platform::ui::Image> SuccessBanner;
    platform::Ref<platform::SceneObject> timeBar;
    platform::Ref<platform::ui::Text> TimerText;
    float timer = 0;
    float minutes = 0, seconds = 0;
    platform::AssetName Click, CoinsPick, SuccessSound;
    platform::Ref<platform::audio::AudioSource> audioSource;
    platform::Ref<platform::SceneObject> scoreBar, coinsBar;
    platform::Ref<platform::ui::Text> ScoreText, coinsText;
    int TotalScore = 0;
    int levelReward = 0;
    int rateCount = 0;
    platform::vehicle::KitSettings* TorvaSettingsInstance = nullptr;
    platform::Ref<platform::SceneObject> temp;
    // Ours: the skip offer that says what the video gives before it is requested.
    platform::Ref<platform::SceneObject> SkipOffer;
    // Ours: the tutorial and its hint volumes, shown on a new player's first desert level
    // instead of the countdown, which the tutorial starts when it ends.
    std::vector<platform::Ref<platform::SceneObject>> TutorialObjects;

    static void describe(platform::Schema<GameManager>& s);

    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;
    void onDestroy() override;

    // Opening the run.
    void LetsView();
    void GuiOff();
    void GuiOn();
    void LevelInstructions() override;
    void changeControls();
    void ButtonClick();
    void SucessSound();
    void CoinsPickSound();
    void rateUs();  // opens the game's store page
    // The rating prompt's answers.
    void clearRatingFlag() override;
    void ratingFinished() override { LevelComplete(); }
    void MoreGame();
    void OnPrivacyPolicyClicked();

    // The in-level menus and what a rewarded video buys.
    void PauseMenu();
    void Resume();
    void ShowSetting();
    void HideSetting();
    void ShowSkipOffer();
    void HideSkipOffer();
    void WatchVideoFail();
    void watcvideo();
    void vidonotAvailable();
    void hidevideoNotAvialable();
    void doubleCoins();
    void SkipLevel();
    void takeother(platform::SceneObject* item);
    void onffCheck(platform::SceneObject* item);
    // Escape, a controller's Start/B and the window losing focus pause a run; Escape on an
    // open panel closes it.
    void backKey();
    platform::vehicle::KitSettings& TorvaSettings();

    // The end of the run and progress.
    void LevelComplete();
    void failLevel();
    void updateLevels();
    void NextLevel();
    void HomeSuccess();
    void Home();
    void Restart();
    void RestartNext();
    void carStop();
    void carStart();

    // The zones of a mode (0 for a mode the scene has no list for).
    int zoneCount(int mode) const;
    // The level of the mode this run plays.
    int currentLevel() const;
    // The skip is offered only where it can save something: not on a mode's last level.
    bool skipOffered() const;
    // This run opened with the tutorial: until it hands over, the HUD and the driving controls
    // show for it to point at, and the controls drive nothing.
    bool tutorialRunning() const { return tutorialRunning_; }
    // Pause, settings or the skip offer is open (or its loading panel is running).
    bool menuOpen() const { return menuOpen_; }

    // Why the run failed, for the fail panel.
    enum class FailReason { None, TimeOut, Water, Fall };
    FailReason failReason() const { return failReason_; }
    void setFailReason(FailReason reason) { failReason_ = reason; }

    // How the run has ended so far. One run ends once: a time-out or a crash after the finish,
    // or a finish after the run failed, changes nothing. carStart (resume, respawn) reopens it.
    enum class RunEnd { None, Won, Failed };
    RunEnd runEnd() const { return runEnd_; }
    // The finish line was crossed: from now on the run can only be won.
    void markWon() { runEnd_ = RunEnd::Won; }
    // The vehicle crashed: from now on the run can only fail (failLevel follows).
    void markFailed() {
        if (runEnd_ == RunEnd::None) runEnd_ = RunEnd::Failed;
    }

private:
    platform::Routine ViewRoutine();
    // The 3-2-1 count: at the start, then the run; resuming, a held run drives on after it.
    platform::Routine Instructions(bool resuming = false);
    platform::Routine LevelSuccessful();
    platform::Routine LevelFailed();
    platform::Routine carStopRoutine(unsigned generation);
    platform::Routine reSpaCar();
    // The level left the screen (the app went to the background, a full-screen ad covers it)
    // or came back: a run under way is held while away and counted back in (Instructions).
    void followScreen();
    // Opens a menu over a driving run: false (and nothing done) during the countdown, after the
    // run has ended, or while another menu is open.
    bool openMenu();
    void closeMenu();
    // Runs the action when the ad loading panel completes, at once without one.
    void afterLoadingPanel(std::function<void()> action);
    void showVideoResult(const platform::AssetName& picture, const std::string& text);
    void doubleWatched();
    void doubleNotWatched();
    void skipWatched();
    void skipNotWatched();
    void playOneShot(const platform::AssetName& clip);
    void selectZone();
    void setBodyKinematic(bool kinematic);
    void startFailure();
    void showClock();
    bool tutorialDue() const;
    void openForTutorial();
    void holdDrivingControls(bool held);

    RunEnd runEnd_ = RunEnd::None;
    LastRunKeeper lastRun_;
    bool failureStarted_ = false;
    int playedMode_ = 0;  // the mode this run was opened in
    bool menuOpen_ = false;
    bool tutorialRunning_ = false;
    bool countdownDone_ = false;   // the driving controls belong on screen with the HUD
    bool handShown_ = false;       // the hint hand was up when the HUD went
    unsigned stopGeneration_ = 0;  // a release cancels a freeze still waiting
    bool away_ = false;            // in the background or under a full-screen ad
    bool heldWhileAway_ = false;   // the run was driving when it went away
    int countsBackIn_ = 0;         // the latest count back in; an older one leaves it the car
    FailReason failReason_ = FailReason::None;
};

// The zone a load of the level will play, for the zone generator: the stored mode and that
// mode's saved level, as onStart reads them.
platform::Json playedZoneInput();

}  // namespace game
