/*
 * Lets the player pick a mode, keeps the second one locked until a stored flag opens it, and
 * counts rewarded videos towards that flag. onStart paints the lock state from storage; Mode_click
 * goes through the loading panel to selectedmode, which stores the mode and shows its list. Each
 * watched video ends in modeVideoWatched, which raises the count and opens the mode once the
 * requirement is met. TotalModesVideo is a working copy, loaded before a video is requested and
 * written back afterwards.
 */
#include "modeselectionNew.h"

#include <limits>
#include <string>

#include "CLManager.h"
#include "MenuTransition.h"
#include "buttonunlock.h"
#include "game/ads/IAPUI.h"
#include "game/ads/WatchVideo.h"
#include "game/presentation/ScaleTween.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

using platform::setShown;

namespace {

// The pulse is optional: an unset button, or one without a ScaleTween, is left alone.
void setPulse(const platform::Ref<platform::ui::Button>& button, bool on) {
    if (!button) return;
    if (auto* pulse = button->object().getComponent<ScaleTween>()) pulse->setEnabled(on);
}

}  // namespace

void modeselectionNew::describe(platform::Schema<modeselectionNew>& s) {
    s.field("ButonClick", &modeselectionNew::ButonClick)
        .field("levelsPanel", &modeselectionNew::levelsPanel)
        .field("modePanel", &modeselectionNew::modePanel)
        .field("videoNotAvailable", &modeselectionNew::videoNotAvailable)
        .field("snowButton", &modeselectionNew::snowButton)
        .field("desertmodeButton", &modeselectionNew::desertmodeButton)
        .field("snowUnlockButton", &modeselectionNew::snowUnlockButton)
        .field("snowLockButton", &modeselectionNew::snowLockButton)
        .field("videText", &modeselectionNew::videText)
        .field("videounlockModebtn", &modeselectionNew::videounlockModebtn)
        .field("TotalVideoAllModes", &modeselectionNew::TotalVideoAllModes)
        .field("snowLockText", &modeselectionNew::snowLockText)
        .op("Mode_click", &modeselectionNew::Mode_click)
        .op("selectedmode", &modeselectionNew::selectedmode)
        .op("backbtn", &modeselectionNew::backbtn)
        .op("unlockModeonWatchVideo", &modeselectionNew::unlockModeonWatchVideo)
        .op("vidonotAvailable", &modeselectionNew::vidonotAvailable)
        .op("vidonotAvailableoff", &modeselectionNew::vidonotAvailableoff)
        .op("Levelselection", &modeselectionNew::Levelselection)
        .op("ButtonClickSound", &modeselectionNew::ButtonClickSound);
}

void modeselectionNew::onStart() {
    showVideoCount("");
    // Read as a number under the flag's name because the pulses below tell three cases apart: 0
    // pulses the desert, the set value the snow, and anything else neither.
    const int unlocked = state::read(state::IntKey{state::kUnlockedModes.name});
    if (unlocked == state::kFlagSet) {
        showSnowUnlocked(true);
        if (videounlockModebtn) videounlockModebtn->setInteractable(false);
    } else {
        setShown(videounlockModebtn, true);
        showSnowUnlocked(false);
    }
    // The button worth pressing pulses: the desert first, the snow once it is open.
    setPulse(desertmodeButton, unlocked == 0);
    setPulse(snowButton, unlocked == state::kFlagSet);

    if (snowLockText) {
        const CLManager* levels = object().getComponent<CLManager>();
        // Without a CLManager, or with an empty list, the count is 0 and the text leaves the
        // number out; 10 buttons give "Win desert level 10".
        const size_t desertLevels = levels ? levels->levelIButtons_M1.size() : 0;
        std::string text = desertLevels > 0 ? "Win desert level " + std::to_string(desertLevels)
                                            : "Win the desert";
        snowLockText->setText(text + "\nor watch " + std::to_string(TotalVideoAllModes) +
                              " videos");
    }
}

void modeselectionNew::showSnowUnlocked(bool unlocked) {
    if (!snowButton) return;
    if (auto* image = snowButton->object().getComponent<platform::ui::Image>())
        image->sprite = unlocked ? snowUnlockButton : snowLockButton;
    snowButton->setInteractable(unlocked);
    // The lock badge on the button follows the stored flag.
    if (auto* badge = snowButton->object().getComponent<buttonunlock>()) badge->Refresh();
}

void modeselectionNew::showVideoCount(const std::string& prefix) {
    if (!videText) return;
    // The prefix also picks the source: an empty one reads the stored count, any other uses the
    // copy in memory. modeVideoWatched passes a space because it shows the count before storing
    // it.
    const int watched = prefix.empty() ? state::read(state::kTotalModesVideo) : TotalModesVideo;
    videText->setText(prefix + std::to_string(watched) + " / " +
                      std::to_string(TotalVideoAllModes));
}

void modeselectionNew::Mode_click(int a) {
    throughLoadingPanel(
        *this,
        [this, a] {
            setShown(modePanel, false);
            if (a == 1) state::write(state::kModeChangeInMainScene, 1);
            selectedmode(a);
        },
        false);
}

void modeselectionNew::selectedmode(int a) {
    // Rejected before anything is stored, so a wrong argument from a button leaves the last mode
    // in place.
    if (a != 0 && a != 1) {
        platform::Log::warning("modeselectionNew: there is no mode " + std::to_string(a));
        return;
    }
    state::write(state::kSelectedMode, a);
    setShown(levelsPanel, true);
    // Leaves one of the first two lists active: mode 1 turns child 0 off and child 1 on.
    if (levelsPanel)
        for (size_t i = 0; i < 2 && i < levelsPanel->childCount(); ++i)
            levelsPanel->child(i)->setActive(static_cast<int>(i) == a);
    ButtonClickSound();
    if (auto* levels = object().getComponent<CLManager>()) levels->calloffKeys();
}

// Undoes only what is on screen; the stored mode stays as selectedmode left it.
void modeselectionNew::backbtn() {
    setShown(modePanel, true);
    setShown(levelsPanel, false);
    if (levelsPanel)
        for (size_t i = 0; i < 2 && i < levelsPanel->childCount(); ++i)
            levelsPanel->child(i)->setActive(false);
}

void modeselectionNew::ButtonClickSound() {
    // The click is heard only while the stored value is 0.
    if (state::read(state::kSounds) != 0) return;
    if (auto* source = object().getComponent<platform::audio::AudioSource>())
        source->playOneShot(ButonClick, 0.5f);
}

void modeselectionNew::unlockModeonWatchVideo() {
    // Loaded before the request, because modeVideoWatched raises this copy and writes it over the
    // stored count.
    TotalModesVideo = state::read(state::kTotalModesVideo);
    WatchVideo::WatchRewardedVideo(this, &modeselectionNew::modeVideoWatched,
                                   &modeselectionNew::vidonotAvailable);
}

void modeselectionNew::modeVideoWatched() {
    // Holds at the largest int, since signed overflow is undefined.
    if (TotalModesVideo < std::numeric_limits<int>::max()) ++TotalModesVideo;
    // At or past the required count, so a count already there (a smaller requirement, the
    // offer's own videos) still opens the mode with the next video.
    if (!state::isSet(state::kUnlockedModes) && TotalModesVideo >= TotalVideoAllModes) {
        // With 4 required, a stored 3 becomes 4 and opens the mode. Both flags are set before the
        // repaint below, whose badge reads storage. Once the mode is open, further videos only
        // raise the count.
        state::set(state::kUnlockAllModes);
        state::set(state::kUnlockedModes);
        if (IAPUI::Instance) IAPUI::Instance->UnlockAllModes();
        showSnowUnlocked(true);
        setPulse(desertmodeButton, false);
        setPulse(snowButton, true);
        // Nothing is left to watch for.
        if (videounlockModebtn) videounlockModebtn->setInteractable(false);
    }
    showVideoCount(" ");
    // Written whether or not the mode opened, so progress carries over to the next visit.
    state::write(state::kTotalModesVideo, TotalModesVideo);
}

void modeselectionNew::vidonotAvailable() {
    setShown(videoNotAvailable, true);
}

void modeselectionNew::vidonotAvailableoff() {
    setShown(videoNotAvailable, false);
}

void modeselectionNew::Levelselection() {
    platform::Runtime::current().scenes().loadScene("LevelSelector");
}

}  // namespace game
