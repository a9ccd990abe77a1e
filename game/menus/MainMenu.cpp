/*
 * Carries out the main menu's button presses, which reach it through the operations registered in
 * describe. Changes to the garage and to the settings go through the shared loading panel, while
 * the other popups are switched directly. The free-coins path leaves through the rewarded-video
 * call and comes back in one of two callbacks, which share one result popup. The ad and score
 * singletons are checked for null before use, so an absent one is skipped.
 */
#include "MainMenu.h"

#include "InAppPurchase.h"
#include "MenuTransition.h"
#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/PelionConsentController.h"
#include "game/ads/WatchVideo.h"
#include "game/balances/MenuSound.h"
#include "game/balances/ScoreManager.h"
#include "game/state/Keys.h"
#include "platform/os/Os.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void MainMenu::describe(platform::Schema<MainMenu>& s) {
    // The strings stand apart from the C++ names: renaming a member does not rename what is
    // registered here. audioSource is left out because onStart looks it up itself.
    s.field("MainCanvas", &MainMenu::MainCanvas)
        .field("ExitCanvas", &MainMenu::ExitCanvas)
        .field("clicksound", &MainMenu::clicksound)
        .field("MainPanel", &MainMenu::MainPanel)
        .field("settigCanvs", &MainMenu::settigCanvs)
        .field("WatchVideo", &MainMenu::WatchVideo)
        .field("WatchVideoheading", &MainMenu::WatchVideoheading)
        .field("WatchVideoText", &MainMenu::WatchVideoText)
        .field("VideoNotAvailable", &MainMenu::VideoNotAvailable)
        .field("Congratulation", &MainMenu::Congratulation)
        .field("subject", &MainMenu::subject)
        .field("body", &MainMenu::body)
        .op("PlayLevel", &MainMenu::PlayLevel)
        .op("Grage", &MainMenu::Grage)
        .op("Setting", &MainMenu::Setting)
        .op("SettingClose", &MainMenu::SettingClose)
        .op("GetFreeCoins", &MainMenu::GetFreeCoins)
        .op("CollectCoins", &MainMenu::CollectCoins)
        .op("vidonotAvailable", &MainMenu::vidonotAvailable)
        .op("openStore", &MainMenu::openStore)
        .op("closeStore", &MainMenu::closeStore)
        .op("ShowExitCanvas", &MainMenu::ShowExitCanvas)
        .op("NOExit", &MainMenu::NOExit)
        .op("YesExit", &MainMenu::YesExit)
        .op("RateUS", &MainMenu::RateUS)
        .op("MoreGames", &MainMenu::MoreGames)
        .op("OnPrivacyPolicyClicked", &MainMenu::OnPrivacyPolicyClicked)
        .op("OpenPrivacyOptions", &MainMenu::OpenPrivacyOptions)
        .op("share", &MainMenu::share)
        .op("andriosTxtsharing", &MainMenu::andriosTxtsharing)
        .op("Reset", &MainMenu::Reset)
        .op("ButtonClick", &MainMenu::ButtonClick);
}

// The time scale belongs to the runtime and not to the scene, so a value left by an earlier scene
// would carry over into the menu if it were not set back to 1.
void MainMenu::onStart() {
    audioSource = object().getComponent<platform::audio::AudioSource>();
    platform::Runtime::current().time().setTimeScale(1);
    // The garage always opens on its first vehicle.
    InAppPurchase::ID = 0;
}

void MainMenu::ButtonClick() {
    playAtSoundVolume(audioSource.get(), clicksound);
}

void MainMenu::PlayLevel() {
    ButtonClick();
    // The last argument is true because a new scene follows: the panel stays up across the load
    // instead of closing when its completion has run.
    game::throughLoadingPanel(
        *this,
        [this] {
            // The load is requested before the check starts, so the frame that the check waits
            // gives the load its chance to replace this menu.
            platform::Runtime::current().scenes().loadScene("InappPurchase");
            startRoutine(closePanelIfStillHere());
        },
        true);
}

// The garage scene closes the panel it arrives under; one that failed to load (the error is
// logged) would leave the menu covered by it for good.
platform::Routine MainMenu::closePanelIfStillHere() {
    // Getting past this wait means the menu is still running. The panel is looked up afresh
    // afterwards, as there may be none.
    co_await platform::NextFrame{};
    if (AdLoad* panel = AdLoad::Instance()) panel->Initialize();
}

void MainMenu::Grage() {
    PlayLevel();
}

// The canvas is shown in the panel's completion, not at the press. No scene change follows, hence
// false: nothing else would come along to close the panel.
void MainMenu::Setting() {
    ButtonClick();
    game::throughLoadingPanel(
        *this, [this] { platform::setShown(settigCanvs, true); }, false);
}

// Closing skips the loading panel and takes effect within the press.
void MainMenu::SettingClose() {
    ButtonClick();
    platform::setShown(settigCanvs, false);
}

// Hands over both outcomes as member functions: CollectCoins pays out, vidonotAvailable only
// reports. The leading ::game:: is needed because the field WatchVideo hides the other WatchVideo
// inside this class.
void MainMenu::GetFreeCoins() {
    ButtonClick();
    ::game::WatchVideo::WatchRewardedVideo(this, &MainMenu::CollectCoins,
                                           &MainMenu::vidonotAvailable);
}

// The amount stands twice, as the number added and in the message, so the two must be changed
// together.
void MainMenu::CollectCoins() {
    if (ScoreManager::instance) ScoreManager::instance->AddPoints(1000);
    showVideoResult(Congratulation, "You have got 1000 coins");
}

void MainMenu::vidonotAvailable() {
    showVideoResult(VideoNotAvailable, "Please try again later");
}

// Each call sets both heading and message, so nothing of an earlier result stays in the popup.
// Each of the two parts may be unset in the scene and is then skipped.
void MainMenu::showVideoResult(const platform::AssetName& heading, const std::string& message) {
    platform::setShown(WatchVideo, true);
    if (WatchVideoheading) WatchVideoheading->sprite = heading;
    if (WatchVideoText) WatchVideoText->setText(message);
}

// The canvas comes from the caller, so one operation can serve several canvases; null is ignored.
void MainMenu::openStore(platform::SceneObject* newCanvs) {
    if (newCanvs) newCanvs->setActive(true);
}

void MainMenu::closeStore(platform::SceneObject* newCanvs) {
    if (newCanvs) newCanvs->setActive(false);
}

// Swaps the main panel for the exit question with the banner up. NOExit undoes all three changes,
// so a step added here needs its counterpart there.
void MainMenu::ShowExitCanvas() {
    ButtonClick();
    platform::setShown(ExitCanvas, true);
    platform::setShown(MainPanel, false);
    settingBanner(true);
}

void MainMenu::NOExit() {
    ButtonClick();
    settingBanner(false);
    platform::setShown(MainPanel, true);
    platform::setShown(ExitCanvas, false);
}

void MainMenu::YesExit() {
    ButtonClick();
    platform::os::Os::current().quit();
}

void MainMenu::RateUS() {
    ButtonClick();
    if (AdManagement::instance) AdManagement::instance->RateUs();
}

void MainMenu::MoreGames() {
    ButtonClick();
    if (AdManagement::instance) AdManagement::instance->MoreGames();
}

void MainMenu::OnPrivacyPolicyClicked() {
    if (AdManagement::instance) AdManagement::instance->OpenPrivacyPolicy();
}

// Both the ad service and its consent controller may be missing; in either case the press only
// makes its click.
void MainMenu::OpenPrivacyOptions() {
    ButtonClick();
    if (!AdManagement::instance) return;
    if (PelionConsentController* consent = AdManagement::instance->_consentController.get())
        consent->OpenPrivacyOptions();
}

void MainMenu::share() {
    startRoutine(shareRoutine());
}

void MainMenu::andriosTxtsharing() {
    startRoutine(shareRoutine());
}

// Waits out the ends of two frames before sharing. subject and body are read after the waits, so
// the text used is what they hold then, not at the press.
platform::Routine MainMenu::shareRoutine() {
    co_await platform::EndOfFrame{};
    co_await platform::EndOfFrame{};
    platform::os::Os::current().share({subject, "TITLE", body});
}

// A live ScoreManager does the whole reset itself. Without one the stored state is deleted here,
// and the balance in memory is dropped as well so that it cannot outlive the stored one.
void MainMenu::Reset() {
    if (ScoreManager::instance) {
        ScoreManager::instance->reset();
        return;
    }
    state::deleteAll();
    ScoreManager::forgetBalance();
}

}  // namespace game
