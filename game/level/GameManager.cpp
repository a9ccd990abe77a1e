/*
 * Runs one level from scene load to end panel. Start takes mode and level from the store, opens
 * the matching zone and prepares its LevelManager; a countdown then shows the HUD and starts the
 * clock, and a late update counts the time down and watches the back key, focus and ads. Menus,
 * respawn and endings work together through shared state: timerStart for the clock, menuOpen_ for
 * an open menu, runEnd_ for the outcome and stopGeneration_ to call off a pending freeze. Progress
 * is saved on leaving a finished or skipped level, before the next scene loads.
 */
#include "GameManager.h"

#include <cmath>
#include <cstdio>

#include "CLProgress.h"
#include "CarTriger.h"
#include "Ground.h"
#include "LevelManager.h"
#include "LevelVehicles.h"
#include "LevelZoneGenerator.h"
#include "StartSplrits.h"
#include "SuccecCamra.h"
#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/WatchVideo.h"
#include "game/balances/ScoreManager.h"
#include "game/menus/ControlsSettings.h"
#include "game/menus/SettingMusic.h"
#include "game/menus/TextureImplete.h"
#include "game/presentation/ScaleTween.h"
#include "game/state/DeveloperSettings.h"
#include "game/state/Keys.h"
#include "platform/ads/AdSdk.h"
#include "platform/analytics/Analytics.h"
#include "platform/input/Input.h"
#include "platform/os/Os.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/vehicle/OnScreenControls.h"

namespace game {

using platform::Runtime;
using platform::Seconds;

void GameManager::LevelsModes::describe(platform::StructSchema<LevelsModes>& s) {
    s.field("LevelZones", &LevelsModes::LevelZones);
}

void GameManager::describe(platform::Schema<GameManager>& s) {
    s.field("LevelStart", &GameManager::LevelStart)
        .field("LevelEnd", &GameManager::LevelEnd)
        .field("CarPosition", &GameManager::CarPosition)
        .field("snow", &GameManager::snow)
        .field("Ground", &GameManager::Ground)
        .field("LevelModes", &GameManager::LevelModes)
        .field("LM", &GameManager::LM)
        .field("LevelCar", &GameManager::LevelCar)
        .field("endPos", &GameManager::endPos)
        .field("TorvaCamera", &GameManager::TorvaCamera)
        .field("Mode", &GameManager::Mode)
        .field("Level", &GameManager::Level)
        .field("StartView", &GameManager::StartView)
        .field("TorvaCanvas", &GameManager::TorvaCanvas)
        .field("pause", &GameManager::pause)
        .field("settingBtn", &GameManager::settingBtn)
        .field("SkipLevelBtn", &GameManager::SkipLevelBtn)
        .field("PopupCanvas", &GameManager::PopupCanvas)
        .field("rateUsPopuo", &GameManager::rateUsPopuo)
        .field("MainCanvas", &GameManager::MainCanvas)
        .field("Instruction", &GameManager::Instruction)
        .field("Win", &GameManager::Win)
        .field("Loose", &GameManager::Loose)
        .field("Pause", &GameManager::Pause)
        .field("settingCan", &GameManager::settingCan)
        .field("videoNotAvailable", &GameManager::videoNotAvailable)
        .field("modeUnlockedImage", &GameManager::modeUnlockedImage)
        .field("WinEnd", &GameManager::WinEnd)
        .field("Watchvideo", &GameManager::Watchvideo)
        .field("WatchvideoText", &GameManager::WatchvideoText)
        .field("VideoAvailable", &GameManager::VideoAvailable)
        .field("SuccessPop", &GameManager::SuccessPop)
        .field("DoubleCoins", &GameManager::DoubleCoins)
        .field("HandIcons_Race", &GameManager::HandIcons_Race)
        .field("timerStart", &GameManager::timerStart)
        .field("SuccessBanner", &GameManager::SuccessBanner)
        .field("timeBar", &GameManager::timeBar)
        .field("TimerText", &GameManager::TimerText)
        .field("timer", &GameManager::timer)
        .field("minutes", &GameManager::minutes)
        .field("seconds", &GameManager::seconds)
        .field("Click", &GameManager::Click)
        .field("CoinsPick", &GameManager::CoinsPick)
        .field("SuccessSound", &GameManager::SuccessSound)
        .field("scoreBar", &GameManager::scoreBar)
        .field("ScoreText", &GameManager::ScoreText)
        .field("coinsBar", &GameManager::coinsBar)
        .field("coinsText", &GameManager::coinsText)
        .field("TotalScore", &GameManager::TotalScore)
        .field("levelReward", &GameManager::levelReward)
        .field("rateCount", &GameManager::rateCount)
        .field("temp", &GameManager::temp)
        .field("SkipOffer", &GameManager::SkipOffer)
        .field("TutorialObjects", &GameManager::TutorialObjects)
        .op("LetsView", &GameManager::LetsView)
        .op("GuiOff", &GameManager::GuiOff)
        .op("GuiOn", &GameManager::GuiOn)
        .op("LevelInstructions", &GameManager::LevelInstructions)
        .op("changeControls", &GameManager::changeControls)
        .op("ButtonClick", &GameManager::ButtonClick)
        .op("SucessSound", &GameManager::SucessSound)
        .op("CoinsPickSound", &GameManager::CoinsPickSound)
        .op("rateUs", &GameManager::rateUs)
        .op("MoreGame", &GameManager::MoreGame)
        .op("OnPrivacyPolicyClicked", &GameManager::OnPrivacyPolicyClicked)
        .op("PauseMenu", &GameManager::PauseMenu)
        .op("Resume", &GameManager::Resume)
        .op("ShowSetting", &GameManager::ShowSetting)
        .op("HideSetting", &GameManager::HideSetting)
        .op("ShowSkipOffer", &GameManager::ShowSkipOffer)
        .op("HideSkipOffer", &GameManager::HideSkipOffer)
        .op("WatchVideoFail", &GameManager::WatchVideoFail)
        .op("watcvideo", &GameManager::watcvideo)
        .op("vidonotAvailable", &GameManager::vidonotAvailable)
        .op("hidevideoNotAvialable", &GameManager::hidevideoNotAvialable)
        .op("doubleCoins", &GameManager::doubleCoins)
        .op("SkipLevel", &GameManager::SkipLevel)
        .op("takeother", &GameManager::takeother)
        .op("onffCheck", &GameManager::onffCheck)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("failLevel", &GameManager::failLevel)
        .op("updateLevels", &GameManager::updateLevels)
        .op("NextLevel", &GameManager::NextLevel)
        .op("HomeSuccess", &GameManager::HomeSuccess)
        .op("Home", &GameManager::Home)
        .op("Restart", &GameManager::Restart)
        .op("RestartNext", &GameManager::RestartNext)
        .op("carStop", &GameManager::carStop)
        .op("carStart", &GameManager::carStart);
}

void GameManager::onCreate() {
    Instance = this;
    RatingHost::current = this;
}

// Takes the mark off the zone, so that a later LevelComplete goes on to the success panel instead
// of prompting again.
void GameManager::clearRatingFlag() {
    if (LM) LM->rateUs = false;
}

void GameManager::onDestroy() {
    // Each late update sets levelRunning anew; without this it could stay true after the level is
    // gone.
    AdManagement::levelRunning = false;
    if (AdManagement::instance) AdManagement::instance->HideSuccessBanner();
    // The pointers are cleared only while they still name this object, since another manager may
    // have replaced them.
    if (Instance == this) Instance = nullptr;
    if (RatingHost::current == this) RatingHost::current = nullptr;
}

// A mode outside the list has 0 zones, so a comparison with its last level, -1, fails and nothing
// is offered.
int GameManager::zoneCount(int mode) const {
    if (mode < 0 || mode >= static_cast<int>(LevelModes.size())) return 0;
    return static_cast<int>(LevelModes[static_cast<size_t>(mode)].LevelZones.size());
}

int GameManager::currentLevel() const {
    return playedMode_ >= 0 && static_cast<size_t>(playedMode_) < Level.size()
               ? Level[static_cast<size_t>(playedMode_)]
               : 0;
}

// With ten zones, levels 0 to 8 can be skipped; level 9 has no next one.
bool GameManager::skipOffered() const {
    return currentLevel() < zoneCount(playedMode_) - 1;
}

namespace {

// The stored mode when it is desert or snow; anything else plays the desert.
int playableMode(int stored) {
    return stored == 0 || stored == 1 ? stored : 0;
}

// A stored mode that is neither desert nor snow would open no zone and leave the player in a
// level that never starts; it is put back to the desert, where every player may play.
int readMode() {
    const int stored = state::read(state::kSelectedMode);
    const int mode = playableMode(stored);
    if (mode == stored) return mode;
    platform::Log::warning("Stored mode " + std::to_string(stored) +
                           " is neither 0 nor 1: playing mode 0");
    // Written back so that later reads, such as the one in updateLevels, agree with the mode that
    // is played.
    state::write(state::kSelectedMode, mode);
    return mode;
}

}  // namespace

// Uses the same fallback as readMode but does not write it back: a stored mode of 5 gives mode 0
// with mode 0's saved level. The level is passed on as stored, without being brought into the
// range of the zones.
platform::Json playedZoneInput() {
    const int mode = playableMode(state::read(state::kSelectedMode));
    return platform::Json{{"playedMode", mode},
                          {"playedLevel", state::read(state::savedLevelKey(mode))}};
}

// The order matters. The mode is settled before its level is read, the level is brought into range
// before selectZone opens it, and LM must be set before the start and finish positions, the coin
// total and the time can be taken from it.
void GameManager::onStart() {
    auto& rt = Runtime::current();
    state::write(state::kTutorialValue, 1);
    audioSource = object().getComponent<platform::audio::AudioSource>();
    // First-run defaults go in before the settings are used below, the controls first of all.
    if (state::read(state::kByDefault) == 0) state::writeFirstRunDefaults();
    ControlsSettings::applyStored();  // the player's keys drive from the level's first frame
    platform::os::Os::current().setSleepMode(platform::os::SleepMode::NeverSleep);
    rt.time().setTimeScale(1);
    Ground = rt.findObjectOfType<game::Ground>();

    TotalScore = state::read(state::kTotalScore);
    if (ScoreText) ScoreText->setText(std::to_string(TotalScore));

    Mode = readMode();
    // Kept apart from Mode, which updateLevels reads anew: after the last desert level the stored
    // mode is snow, while this still tells which mode the run was played in.
    playedMode_ = Mode;
    setShown(LevelStart, true);
    setShown(LevelEnd, true);
    if (TextureImplete::Instance) TextureImplete::Instance->ImpletementTexture();
    // Built as the vehicle the player chose before LevelRequirement first shows it.
    if (auto* row = rt.findObjectOfType<LevelVehicles>(); row && LevelCar)
        row->fit(*LevelCar, LevelVehicles::chosenVehicle());

    setShown(snow, Mode != 0);
    const state::IntKey saved = Mode == 0 ? state::kSavedLevelM1 : state::kSavedLevelM2;
    const state::IntKey unlocked = Mode == 0 ? state::kUnlockedLevelM1 : state::kUnlockedLevelM2;
    if (Mode >= 0) {
        if (Level.size() <= static_cast<size_t>(Mode))
            Level.resize(static_cast<size_t>(Mode) + 1, 0);
        int level = state::read(saved);
        // A damaged or outdated saved level would leave no zone at all: use the nearest one.
        const int zones = zoneCount(Mode);
        if (zones > 0 && (level < 0 || level >= zones)) {
            platform::Log::warning("Saved level " + std::to_string(level) + " is outside mode " +
                                   std::to_string(Mode) + "'s " + std::to_string(zones) +
                                   " levels");
            level = static_cast<int>(playedZone(level, static_cast<size_t>(zones)));
        }
        Level[static_cast<size_t>(Mode)] = level;
        // Can be pressed only on the furthest level, and not on the last: with ten zones and level
        // 4 both saved and unlocked it works, while a replay of level 2 with level 4 unlocked
        // leaves it inactive.
        if (SkipLevelBtn)
            SkipLevelBtn->setInteractable(level >= state::read(unlocked) && skipOffered());
    }

    LetsView();
    // The HUD stays down until the countdown or the tutorial brings it up.
    GuiOff();
    selectZone();
    // Without a LevelManager there is no time, coin total or position to read, so the rest of the
    // start is left out.
    if (!LM) {
        platform::Log::error("No level zone for mode " + std::to_string(Mode));
        return;
    }
    // One pair of start and finish objects serves the zones; it is moved to the markers of the
    // zone just opened.
    if (LevelStart && LM->levelS) {
        LevelStart->transform().setPosition(LM->levelS->transform().position());
        LevelStart->transform().setRotation(LM->levelS->transform().rotation());
    }
    if (LevelEnd && LM->levelE) {
        LevelEnd->transform().setPosition(LM->levelE->transform().position());
        LevelEnd->transform().setRotation(LM->levelE->transform().rotation());
    }
    const bool tutorial = tutorialDue();
    if (tutorial)
        LM->LevelPositions();
    else
        LM->LevelRequirement();
    if (coinsText) coinsText->setText("0/" + std::to_string(LM->totalCoins));
    // Has to be set before openForTutorial, whose showClock prints it.
    timer = LM->totalTime;
    if (tutorial) openForTutorial();

    {
        // The event names count modes from 1 but levels from 0: level 3 of mode 0 is logged as
        // Mode1LevelStart3.
        const std::string index = std::to_string(Level[static_cast<size_t>(Mode)]);
        if (Mode == 0)
            platform::analytics::Analytics::current().logEvent("Mode1LevelStart" + index);
        else if (Mode == 1)
            platform::analytics::Analytics::current().logEvent("Mode2LevelStart" + index);
    }
}

// Looks at Mode and the current level, so it gives a useful answer only once both are settled. The
// stored flag ends the tutorial for good, and a scene that lists no tutorial objects has none.
bool GameManager::tutorialDue() const {
    return !TutorialObjects.empty() && Mode == 0 && currentLevel() == 0 &&
           !state::isSet(state::kTutorialDone);
}

// The vehicle stands at the start while the tutorial points at the real HUD and controls; the
// countdown waits for the tutorial's hand-over, so it runs once.
void GameManager::openForTutorial() {
    tutorialRunning_ = true;
    for (auto& o : TutorialObjects) setShown(o, true);
    showClock();
    setShown(MainCanvas, true);
    setShown(scoreBar, true);
    setShown(coinsBar, true);
    setShown(timeBar, true);
    changeControls();
    holdDrivingControls(true);
    setShown(TorvaCanvas, true);
}

// Holding takes the car away from the on-screen controls instead of hiding them, so the tutorial
// can show them while a press drives nothing. Letting go binds them to LevelCar's controller
// again; without a LevelCar the binding is left as it is.
void GameManager::holdDrivingControls(bool held) {
    auto* controls = TorvaCanvas
                         ? TorvaCanvas->object().getComponent<platform::vehicle::OnScreenControls>()
                         : nullptr;
    if (!controls) return;
    if (held)
        controls->car = nullptr;
    else if (LevelCar)
        controls->car = LevelCar->getComponent<platform::vehicle::CarController>();
}

// Switches the chosen zone on and the mode's other zones off, and takes LM from the chosen one.
// When no zone matches, LM keeps its old value, which is why onStart checks it afterwards.
void GameManager::selectZone() {
    if (Mode < 0 || Mode >= static_cast<int>(LevelModes.size())) return;
    const auto& zones = LevelModes[static_cast<size_t>(Mode)].LevelZones;
    const int chosen = Level[static_cast<size_t>(Mode)];
    for (size_t i = 0; i < zones.size(); ++i) {
        if (!zones[i]) continue;
        const bool active = static_cast<int>(i) == chosen;
        zones[i]->setActive(active);
        if (active) LM = zones[i]->getComponent<LevelManager>();
    }
}

void GameManager::LetsView() {
    startRoutine(ViewRoutine());
}

// Fades the opening view by 0.01 a step, about a hundred steps from opaque to invisible, and then
// switches it off. Without a CanvasGroup there is nothing to fade, and the view is left untouched.
platform::Routine GameManager::ViewRoutine() {
    if (!StartView) co_return;
    auto* group = StartView->object().getComponent<platform::ui::CanvasGroup>();
    if (!group) co_return;
    group->setAlpha(1);
    StartView->object().setActive(true);
    while (group->alpha > 0) {
        group->setAlpha(group->alpha - 0.01f);
        co_await Seconds{0.0005f};
    }
    StartView->object().setActive(false);
}

// Hides the HUD and notes in handShown_ whether the hint hand was visible. A second call finds the
// hand already hidden and leaves the note standing, so two calls in a row do not lose it; GuiOn
// uses the note up.
void GameManager::GuiOff() {
    setShown(scoreBar, false);
    setShown(coinsBar, false);
    setShown(timeBar, false);
    setShown(pause, false);
    setShown(settingBtn, false);
    setShown(SkipLevelBtn, false);
    // The hint hand and the driving controls belong to the HUD: no panel is drawn over them.
    if (HandIcons_Race && HandIcons_Race->object().activeSelf()) handShown_ = true;
    setShown(HandIcons_Race, false);
    setShown(TorvaCanvas, false);
}

// Undoes GuiOff and puts time back to normal speed. The driving controls wait for countdownDone_,
// because the first countdown calls this a moment before it hands the controls out itself. The
// skip button returns only where a further level exists.
void GameManager::GuiOn() {
    Runtime::current().time().setTimeScale(1);
    setShown(scoreBar, true);
    setShown(coinsBar, true);
    setShown(timeBar, true);
    setShown(pause, true);
    setShown(settingBtn, true);
    setShown(SkipLevelBtn, skipOffered());
    if (countdownDone_) setShown(TorvaCanvas, true);
    if (handShown_) setShown(HandIcons_Race, true);
    handShown_ = false;
}

// Starts the countdown. After a tutorial it first hides the HUD that was on show and gives the
// controls their car back, so the count begins as it does in a level without one.
void GameManager::LevelInstructions() {
    if (tutorialRunning_) {
        tutorialRunning_ = false;
        GuiOff();
        holdDrivingControls(false);
    }
    startRoutine(Instructions());
}

// Shows the count as a row of pictures, 0.8 s each. The first count ends by showing the HUD and
// starting the clock: with three pictures that takes about 1 + 2.4 + 0.05 + 0.09 = 3.54 s. A
// resuming count skips the first second and ends by releasing a car held while the game was away,
// unless a newer count, another absence, a menu or an ended run has the say by then.
platform::Routine GameManager::Instructions(bool resuming) {
    // Going away again during a count back in starts a new one on return: this one then
    // stops where it is and leaves the car to the new one.
    const int count = resuming ? ++countsBackIn_ : 0;
    if (!resuming) co_await Seconds{1.0f};
    setShown(PopupCanvas, true);
    setShown(Instruction, true);
    platform::SceneObject* picture =
        Instruction && Instruction->childCount() > 1 ? Instruction->child(1) : nullptr;
    auto* image = picture ? picture->getComponent<platform::ui::Image>() : nullptr;
    auto* pictures = picture ? picture->getComponent<StartSplrits>() : nullptr;
    auto* pulse = picture ? picture->getComponent<ScaleTween>() : nullptr;
    if (pictures) {
        const auto list = pictures->Images;  // the scene may not change it under us
        for (const auto& p : list) {
            if (image) image->sprite = p;
            if (pulse) pulse->setEnabled(true);
            co_await Seconds{0.8f};
            if (pulse) pulse->setEnabled(false);
            if (resuming && count != countsBackIn_) co_return;
        }
    }
    co_await Seconds{0.05f};
    if (resuming) {
        // Asked once more after the last wait, because a newer count may have begun during it.
        if (count != countsBackIn_) co_return;
        setShown(Instruction, false);
        // Away again (an ad over the count): the return counts in anew.
        if (away_) co_return;
        heldWhileAway_ = false;
        // A run that ended or a menu that opened meanwhile keeps the car, and its panel on the
        // popup canvas.
        if (menuOpen_ || runEnd_ != RunEnd::None) co_return;
        setShown(PopupCanvas, false);
        // Releases the body and sets the clock going again, so the lines for the first count below
        // are not needed.
        carStart();
        GuiOn();
        co_return;
    }
    Runtime::current().time().setTimeScale(1);
    GuiOn();
    setShown(Instruction, false);
    setShown(MainCanvas, true);
    setShown(PopupCanvas, false);
    co_await Seconds{0.09f};
    // From here on GuiOn may show the controls and followScreen may hold the run.
    countdownDone_ = true;
    setShown(TorvaCanvas, true);
    changeControls();
    // The hint hand belongs to level 0 of the mode.
    if (Mode >= 0 && static_cast<size_t>(Mode) < Level.size() &&
        Level[static_cast<size_t>(Mode)] == 0)
        setShown(HandIcons_Race, true);
    // Set last, when HUD and controls are in place. openMenu refuses while this is false, so no
    // menu opens over the first count.
    timerStart = true;
}

// Acts only when the state changes between here and away, where away means the app in the
// background or a full-screen ad. Leaving stops a driving run and hides its HUD; coming back
// starts a count only if such a hold was made.
void GameManager::followScreen() {
    auto& ads = platform::ads::AdSdk::current();
    const bool away = ads.appState() == platform::ads::AppState::Background ||
                      ads.network().isShowingFullScreen();
    if (away == away_) return;
    away_ = away;
    if (away) {
        // Only a run that drives is held: a menu, the start count or an ended run keep theirs.
        if (!timerStart || !countdownDone_ || menuOpen_ || runEnd_ != RunEnd::None) return;
        heldWhileAway_ = true;
        lastRun_.interrupted("it was held while the game was away");
        carStop();
        GuiOff();
        return;
    }
    // heldWhileAway_ stays set until a count gets through without another absence. Leaving during
    // the count ends at the check above, since the clock is off, and the next return still starts
    // a new count.
    if (heldWhileAway_) startRoutine(Instructions(true));
}

// Looked up on first use and kept, because changeControls needs it each frame.
platform::vehicle::KitSettings& GameManager::TorvaSettings() {
    if (!TorvaSettingsInstance) TorvaSettingsInstance = &platform::vehicle::KitSettings::get();
    return *TorvaSettingsInstance;
}

// Turns the stored choice into the kit's switches: 0 is the steering wheel, 1 neither wheel nor
// tilt, 2 tilt. Any other value changes nothing. The late update calls this each frame, so a
// choice made in the settings takes effect without the menu having to tell this class.
void GameManager::changeControls() {
    auto& kit = TorvaSettings();
    switch (state::read(state::kControls)) {
        case 0:
            kit.steeringWheel = true;
            break;
        case 1:
            kit.steeringWheel = false;
            kit.accelerometer = false;
            break;
        case 2:
            kit.steeringWheel = false;
            kit.accelerometer = true;
            break;
        default:
            break;
    }
}

// The volume is read at each play, so a changed setting applies from the next sound on.
void GameManager::playOneShot(const platform::AssetName& clip) {
    if (!audioSource) return;
    audioSource->volume = state::read(state::kSoundValue);
    audioSource->playOneShot(clip, 0.6f);
}

void GameManager::ButtonClick() {
    playOneShot(Click);
}
void GameManager::SucessSound() {
    playOneShot(SuccessSound);
}
void GameManager::CoinsPickSound() {
    playOneShot(CoinsPick);
}

void GameManager::rateUs() {
    if (AdManagement::instance) AdManagement::instance->RateUs();
}

void GameManager::MoreGame() {
    if (AdManagement::instance) AdManagement::instance->RateUs();
}

void GameManager::OnPrivacyPolicyClicked() {
    if (AdManagement::instance) AdManagement::instance->OpenPrivacyPolicy();
}

// --- the in-level menus ---

bool GameManager::openMenu() {
    if (!timerStart || runEnd_ != RunEnd::None || menuOpen_) return false;
    menuOpen_ = true;
    lastRun_.interrupted("a menu was opened over it");
    return true;
}

// A run can still end under a menu that has just opened (the car was already falling into a
// crash volume, or on the finish line): closing that menu then leaves the run's end panel to
// come and drives nothing on, or the player would be left in a level without a car.
void GameManager::closeMenu() {
    menuOpen_ = false;
}

// Runs the action after the loading panel, or at once where there is none. The callers' lambdas
// hold a bare `this` and may run later, which is why the action is tied to this object through
// platform::guarded.
void GameManager::afterLoadingPanel(std::function<void()> action) {
    auto guardedAction =
        platform::guarded(this, [action = std::move(action)](GameManager&) { action(); });
    if (AdLoad* panel = AdLoad::Instance())
        panel->ShowPanel(std::move(guardedAction), false);
    else
        guardedAction();
}

void GameManager::PauseMenu() {
    // The late update calls this in each frame without focus; the refusal keeps the banner, the
    // panel and the stop from being started over and over.
    if (!openMenu()) return;
    if (AdManagement::instance) AdManagement::instance->ShowSettingBanner();
    afterLoadingPanel([this] {
        setShown(PopupCanvas, true);
        timerStart = false;
        setShown(Pause, true);
    });
    // HUD and car do not wait for the loading panel: they go now, while the Pause panel may appear
    // later.
    GuiOff();
    carStop();
}

void GameManager::Resume() {
    // While the loading panel is still up, the menu is claimed but Pause is not on screen, and
    // there is nothing to resume yet.
    if (!menuOpen_ || !isShown(Pause)) return;
    closeMenu();
    if (AdManagement::instance) AdManagement::instance->HideSettingBanner();
    // carStart sets runEnd_ back to None, so a run that ended under the menu has to leave before
    // it. The popup canvas stays on for the end panel.
    if (runEnd_ != RunEnd::None) {
        setShown(Pause, false);
        return;
    }
    carStart();
    timerStart = true;
    GuiOn();
    setShown(PopupCanvas, false);
    setShown(Pause, false);
    Runtime::current().time().setTimeScale(1);
}

void GameManager::ShowSetting() {
    if (!openMenu()) return;
    if (AdManagement::instance) AdManagement::instance->ShowSettingBanner();
    afterLoadingPanel([this] {
        setShown(MainCanvas, false);
        setShown(PopupCanvas, true);
        setShown(settingCan, true);
    });
    carStop();
    GuiOff();
}

void GameManager::HideSetting() {
    if (!menuOpen_ || !isShown(settingCan)) return;
    closeMenu();
    if (AdManagement::instance) AdManagement::instance->HideSettingBanner();
    // A panel with a SettingMusic closes itself through it; any other is simply switched off.
    if (auto* panel = settingCan->getComponent<SettingMusic>())
        panel->HideTarget();
    else
        settingCan->setActive(false);
    // As in Resume, an ended run must not reach carStart, which would wipe its outcome.
    if (runEnd_ != RunEnd::None) return;
    carStart();
    setShown(MainCanvas, true);
    GuiOn();
}

void GameManager::ShowSkipOffer() {
    // skipOffered is asked first, because openMenu claims the menu as soon as it succeeds and a
    // refusal after that would leave it claimed.
    if (!skipOffered() || !openMenu()) return;
    GuiOff();
    carStop();
    setShown(PopupCanvas, true);
    setShown(SkipOffer, true);
}

void GameManager::HideSkipOffer() {
    if (!menuOpen_ || !isShown(SkipOffer)) return;
    closeMenu();
    setShown(SkipOffer, false);
    // A video that could not be watched leaves its message over the offer, so both go together.
    setShown(Watchvideo, false);
    if (runEnd_ != RunEnd::None) return;
    setShown(PopupCanvas, false);
    carStart();
    GuiOn();
}

// Closes one thing per press, the topmost first: a video message goes before the menu under it.
// With a menu claimed but its panel not yet shown, the press does nothing. Outside a menu it
// closes an open notice or else asks for the pause menu, which openMenu may still refuse.
void GameManager::backKey() {
    if (menuOpen_) {
        if (isShown(Watchvideo))
            setShown(Watchvideo, false);
        else if (isShown(Pause))
            Resume();
        else if (isShown(settingCan))
            HideSetting();
        else if (isShown(SkipOffer))
            HideSkipOffer();
        return;
    }
    if (isShown(videoNotAvailable))
        hidevideoNotAvialable();
    else if (isShown(Watchvideo))
        setShown(Watchvideo, false);
    else
        PauseMenu();
}

// --- what a rewarded video buys ---

void GameManager::WatchVideoFail() {
    WatchVideo::WatchRewardedVideo(this, &GameManager::watcvideo, &GameManager::vidonotAvailable);
}

void GameManager::watcvideo() {
    startRoutine(reSpaCar());
}

void GameManager::vidonotAvailable() {
    setShown(videoNotAvailable, true);
}

void GameManager::hidevideoNotAvialable() {
    setShown(videoNotAvailable, false);
    timerStart = false;
    // Started directly and not through startFailure, which would refuse: failureStarted_ is still
    // set from the failure that led here.
    startRoutine(LevelFailed());
}

// Puts the car back and lets the same run go on. Time that was left is kept, and only a run that
// ran out gets the full time again: a fall with 40 s of 90 left goes on with 40, a time-out with
// 90.
platform::Routine GameManager::reSpaCar() {
    if (timer <= 0 && LM) timer = LM->totalTime;
    if (LM) LM->LevelPositions();
    if (LevelCar) {
        // Whatever speed the fall or the crash left must not carry over into the new start.
        if (auto* body = LevelCar->getComponent<platform::physics::Rigidbody>()) {
            body->setVelocity(glm::vec3(0.0f));
            body->setAngularVelocity(glm::vec3(0.0f));
        }
        if (coinsText && LM)
            if (auto* trigger = LevelCar->getComponent<CarTriger>())
                coinsText->setText(std::to_string(trigger->count) + "/" +
                                   std::to_string(LM->totalCoins));
    }
    if (TorvaCamera) {
        // Both cameras sit on one object, so the circling one is switched off before the driving
        // one takes over and follows the car.
        if (auto* circling = TorvaCamera->object().getComponent<SuccecCamra>()) {
            circling->setEnabled(false);
            circling->fail = false;
            circling->Target = LevelCar;
        }
        TorvaCamera->setEnabled(true);
        TorvaCamera->target = LevelCar;
    }
    setShown(TorvaCanvas, true);
    co_await Seconds{0.2f};
    GuiOn();
    setShown(MainCanvas, true);
    timerStart = true;
    if (Ground) {
        Ground->x = false;
        if (Ground->instantiatedCar) Runtime::current().destroy(*Ground->instantiatedCar);
    }
    // Also clears the failed outcome, without which the respawned run could neither be won nor
    // fail a second time.
    carStart();
    setShown(Loose, false);
}

void GameManager::showVideoResult(const platform::AssetName& picture, const std::string& text) {
    setShown(Watchvideo, true);
    if (Watchvideo && Watchvideo->object().childCount() > 0)
        if (auto* image = Watchvideo->object().child(0)->getComponent<platform::ui::Image>())
            image->sprite = picture;
    if (WatchvideoText) WatchvideoText->setText(text);
}

void GameManager::doubleCoins() {
    WatchVideo::WatchRewardedVideo(this, &GameManager::doubleWatched,
                                   &GameManager::doubleNotWatched);
    // The button goes dead as soon as the video is asked for, whatever comes of it, so one panel
    // gives one try.
    if (DoubleCoins) DoubleCoins->setInteractable(false);
}

void GameManager::doubleWatched() {
    showVideoResult(SuccessPop, "You level reward has been doubled");
    if (ScoreManager::instance) ScoreManager::instance->AddPoints(2 * levelReward);
}

void GameManager::doubleNotWatched() {
    showVideoResult(VideoAvailable, "Please try again later");
}

void GameManager::SkipLevel() {
    // On a mode's last level nothing would be saved and the same level would load again.
    if (!skipOffered()) return;
    WatchVideo::WatchRewardedVideo(this, &GameManager::skipWatched, &GameManager::skipNotWatched);
}

// Treats the skipped level as finished. The save has to come before the load, because the new
// scene's start reads the saved level: skipping level 3 stores 4.
void GameManager::skipWatched() {
    updateLevels();
    Runtime::current().scenes().loadScene("MainScene");
}

void GameManager::skipNotWatched() {
    // The skip can fail with no panel open, so the canvas is switched on before the message is
    // shown.
    setShown(PopupCanvas, true);
    showVideoResult(VideoAvailable, "Please try again later");
}

// The first half of a swap: remembers an item, which onffCheck then hides while it shows another.
// onffCheck does not remember the new one, so the next swap needs its own call here first.
void GameManager::takeother(platform::SceneObject* item) {
    temp = item;
}

void GameManager::onffCheck(platform::SceneObject* item) {
    setShown(temp, false);
    if (item) item->setActive(true);
}

// --- the clock and the end of the run ---

namespace {

// At least two digits, as the clock shows them.
std::string twoDigits(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.0f", static_cast<double>(value));
    return buf;
}

}  // namespace

void GameManager::showClock() {
    // The frame the time runs out shows 00:00, not a negative minute.
    // Rounded to whole seconds before the split, so 59.6 s shows 01:00 and never 00:60.
    const float shown = std::nearbyint(timer > 0 ? timer : 0.0f);
    // 125 s splits into 2 and 5 and is shown as 02:05.
    minutes = std::floor(shown / 60);
    seconds = std::fmod(shown, 60.0f);
    if (TimerText) TimerText->setText(twoDigits(minutes) + ":" + twoDigits(seconds));
}

// Controls, ad state, absence and keys are handled in each frame, even while the clock stands;
// what follows the timerStart check belongs to the clock alone.
void GameManager::onLateUpdate() {
    lastRun_.update(timerStart && !tutorialRunning_);
    AdManagement::levelRunning = runEnd_ == RunEnd::None;
    changeControls();
    if (state::DeveloperSettings::debugKeys) {
        const auto& in = platform::input::Input::current();
        if (in.keyDown(platform::input::Key::X))
            Runtime::current().scenes().loadScene("LevelSelector");
        if (in.keyDown(platform::input::Key::Y)) NextLevel();
    }
    followScreen();
    if (platform::input::Input::current().keyDown(platform::input::Key::Escape))
        backKey();
    else if (!platform::os::Os::current().hasFocus())
        PauseMenu();
    if (!timerStart) return;
    if (timer > 0) timer -= Runtime::current().time().deltaTime();
    showClock();
    if (timer <= 0) {
        // Cleared before the failure starts, so the time runs out once per run and not again in
        // the next frame. The reason is noted only if nothing else has ended the run.
        timerStart = false;
        if (runEnd_ == RunEnd::None) {
            failReason_ = FailReason::TimeOut;
            // The car coasts to a stop: nothing drives it once the time is up.
            setShown(TorvaCanvas, false);
            setShown(HandIcons_Race, false);
        }
        startFailure();
    }
}

// A failed run stays failed. A player who has not rated yet, on a level marked for it, gets the
// rating prompt here instead of the success panel; in other cases the success routine starts at
// once.
void GameManager::LevelComplete() {
    if (runEnd_ == RunEnd::Failed) return;
    runEnd_ = RunEnd::Won;
    rateCount = state::read(state::IntKey{state::kRated.name});
    if (rateCount != 0 || !LM || !LM->rateUs) {
        startRoutine(LevelSuccessful());
        return;
    }
    // The clock stops while the prompt waits: a finished level must not run out of time.
    timerStart = false;
    setShown(rateUsPopuo, true);
}

// Pays the reward after two seconds and picks the panel. A level with a next one shows Win, the
// last snow level shows WinEnd, and the last desert level unlocks snow and shows Win with another
// picture. In each case the banner comes up half a second before the interstitial.
platform::Routine GameManager::LevelSuccessful() {
    if (AdManagement::instance) AdManagement::instance->HideSmallBanner();
    const int level = Mode >= 0 && static_cast<size_t>(Mode) < Level.size()
                          ? Level[static_cast<size_t>(Mode)]
                          : 0;
    if (Mode == 1)
        platform::analytics::Analytics::current().logEvent("Mode2LevelUp" + std::to_string(level));
    else if (Mode == 0)
        platform::analytics::Analytics::current().logEvent("Mode1LevelUp" + std::to_string(level));
    timerStart = false;
    GuiOff();
    co_await Seconds{2.0f};
    setShown(PopupCanvas, true);
    if (ScoreManager::instance) ScoreManager::instance->AddPoints(levelReward);
    setShown(SuccessBanner, true);
    // With ten zones, levels 0 to 8 take this branch and level 9 goes on to the mode's finale.
    if (level < zoneCount(Mode) - 1) {
        setShown(Win, true);
        co_await Seconds{1.0f};
        if (AdManagement::instance) AdManagement::instance->ShowSuccessBanner();
        co_await Seconds{0.5f};
        if (AdManagement::instance) AdManagement::instance->ShowInterstitial();
        co_return;
    }
    if (Mode != 0) {
        setShown(WinEnd, true);
    } else {
        // A 1 means that updateLevels has already dealt with the switch to snow and is kept;
        // anything else becomes 0, so its next snow call sees the switch as new.
        if (state::read(state::kModeChangeInMainScene) != 1)
            state::write(state::kModeChangeInMainScene, 0);
        // From now on the stored mode is snow although this run was desert; updateLevels tells the
        // two apart by playedMode_.
        state::write(state::kSelectedMode, 1);
        state::set(state::kUnlockedModes);
        state::set(state::kModeTextures);
        setShown(Win, true);
        if (Win && Win->childCount() > 0 && Win->child(0)->childCount() > 0)
            if (auto* image = Win->child(0)->child(0)->getComponent<platform::ui::Image>())
                image->sprite = modeUnlockedImage;
    }
    if (AdManagement::instance) AdManagement::instance->ShowSuccessBanner();
    co_await Seconds{0.5f};
    if (AdManagement::instance) AdManagement::instance->ShowInterstitial();
}

void GameManager::failLevel() {
    timerStart = false;
    // The first reason stands: a car that falls after the time ran out still counts as a time-out.
    if (failReason_ == FailReason::None) failReason_ = FailReason::Fall;
    startFailure();
}

// Time-outs and falls meet here. A won run is left alone, and failureStarted_ keeps a second cause
// from bringing the panel up twice; carStart clears it for a respawned run.
void GameManager::startFailure() {
    if (runEnd_ == RunEnd::Won || failureStarted_) return;
    runEnd_ = RunEnd::Failed;
    failureStarted_ = true;
    startRoutine(LevelFailed());
}

// The car is stopped only after the wait, so it can go on falling or rolling for 1.5 s before the
// panel covers it.
platform::Routine GameManager::LevelFailed() {
    co_await Seconds{1.5f};
    GuiOff();
    setShown(PopupCanvas, true);
    setShown(Loose, true);
    if (AdManagement::instance) AdManagement::instance->ShowInterstitial();
    Runtime::current().time().setTimeScale(1);
    carStop();
}

// Saves through the CLProgress on this object, for the mode that is stored now. A mode's last
// level saves nothing, as no level follows it: with ten zones, level 8 stores 9 and level 9 stores
// nothing.
void GameManager::updateLevels() {
    Mode = readMode();
    auto* progress = object().getComponent<CLProgress>();
    if (Mode >= 0 && Level.size() <= static_cast<size_t>(Mode))
        Level.resize(static_cast<size_t>(Mode) + 1, 0);
    if (Mode == 1) {
        const int changed = state::read(state::kModeChangeInMainScene);
        // Noted before the return below, so the switch counts as seen even though the desert run
        // that caused it saves nothing.
        if (changed == 0) state::write(state::kModeChangeInMainScene, 1);
        // Switched to snow by this run's desert finale: no snow level was played, and saving
        // one would put the player's snow progress back to the start. A snow run that was
        // really played saves, also on the first save after the switch.
        if (playedMode_ != 1) return;
        if ((changed != 0 && changed != 1) || Level[1] >= zoneCount(1) - 1) return;
        if (progress) progress->UpdateLevel(state::kSavedLevelM2.name, Level[1]);
    } else if (Mode == 0) {
        if (Level[0] >= zoneCount(0) - 1) return;
        if (progress) progress->UpdateLevel(state::kSavedLevelM1.name, Level[0]);
    }
}

// Saves before it loads, as HomeSuccess does, so the next scene already finds the new level.
void GameManager::NextLevel() {
    updateLevels();
    Runtime::current().scenes().loadScene("Loading");
}

void GameManager::HomeSuccess() {
    updateLevels();
    Runtime::current().scenes().loadScene("SplashScene");
}

// Home, Restart and RestartNext leave without updateLevels, so the saved level stays where it was.
void GameManager::Home() {
    Runtime::current().scenes().loadScene("SplashScene");
}
void GameManager::Restart() {
    Runtime::current().scenes().loadScene("MainScene");
}
void GameManager::RestartNext() {
    Runtime::current().scenes().loadScene("Loading");
}

// Stops and starts both raise stopGeneration_, and the freeze 0.05 s later applies only if its
// number is still the latest: stop 4 followed at once by a start, which makes it 5, leaves the car
// free.
void GameManager::carStop() {
    startRoutine(carStopRoutine(++stopGeneration_));
}

platform::Routine GameManager::carStopRoutine(unsigned generation) {
    timerStart = false;
    co_await Seconds{0.05f};
    // Released in the meantime (a respawn, a resume): the freeze no longer applies.
    if (generation != stopGeneration_) co_return;
    setBodyKinematic(true);
}

// Releases the car and sets the run back to driving: no outcome, no failure reason, clock on.
// Because this wipes runEnd_, the menus and the count back in check for an ended run first; a
// respawn calls it on a failed run on purpose.
void GameManager::carStart() {
    ++stopGeneration_;
    runEnd_ = RunEnd::None;
    failReason_ = FailReason::None;
    failureStarted_ = false;
    timerStart = true;
    setBodyKinematic(false);
}

// Forces and gravity do not move a kinematic body, so the car stays where it is until it is
// switched back.
void GameManager::setBodyKinematic(bool kinematic) {
    if (!LevelCar) return;
    if (auto* body = LevelCar->getComponent<platform::physics::Rigidbody>())
        body->setKinematic(kinematic);
}

}  // namespace game
