/*
 * Paints the level buttons of two modes from stored progress and starts the level picked. listsOf
 * gathers one mode's buttons, icons, unlocked index and storage key, so the other methods treat
 * both modes alike. LevelUI reads the store and repaints the selected mode; LevelSelect checks a
 * pick against the store, saves it and loads the next scene. SkipLevel passes on two callbacks:
 * skipWatched opens one more level, skipNotWatched shows a notice. skipWatched works from the mode
 * and index read earlier, so LevelUI has to run before it.
 */
#include "CLManager.h"

#include <algorithm>
#include <string>

#include "game/ads/WatchVideo.h"
#include "game/presentation/ScaleTween.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::SceneObject;

void CLManager::describe(platform::Schema<CLManager>& s) {
    s.field("levelIcons_M1", &CLManager::levelIcons_M1)
        .field("levelIButtons_M1", &CLManager::levelIButtons_M1)
        .field("levelIcons_M2", &CLManager::levelIcons_M2)
        .field("levelIButtons_M2", &CLManager::levelIButtons_M2)
        .field("lockImage", &CLManager::lockImage)
        .field("VideoNotAvailable", &CLManager::VideoNotAvailable)
        .field("lockHint", &CLManager::lockHint)
        .op("calloffKeys", &CLManager::calloffKeys)
        .op("LevelUI", &CLManager::LevelUI)
        .op("LevelSelect", &CLManager::LevelSelect)
        .op("SkipLevel", &CLManager::SkipLevel);
}

// Modes other than 0 and 1 have no lists, so callers must test the result before using it.
std::optional<CLManager::ModeLists> CLManager::listsOf(int mode) {
    if (mode == 0)
        return ModeLists{levelIButtons_M1, levelIcons_M1, levelID_M1, state::kUnlockedLevelM1};
    if (mode == 1)
        return ModeLists{levelIButtons_M2, levelIcons_M2, levelID_M2, state::kUnlockedLevelM2};
    return std::nullopt;
}

// Limits the stored index to the list: with 10 buttons, a stored 50 gives 9. An empty list gives
// 0, since last is kept from going negative, which would break clamp's need for ordered bounds.
int CLManager::readUnlocked(const ModeLists& lists) {
    const int last = std::max(0, static_cast<int>(lists.buttons.size()) - 1);
    return std::clamp(state::read(lists.unlockedKey), 0, last);
}

void CLManager::paint(const ModeLists& lists, size_t index, bool open) {
    SceneObject* button = lists.buttons[index].get();
    if (!button) return;
    auto* image = button->getComponent<platform::ui::Image>();
    if (!image) return;
    // An open level without an icon of its own keeps the sprite it already has.
    if (!open)
        image->sprite = lockImage;
    else if (index < lists.icons.size())
        image->sprite = lists.icons[index];
}

void CLManager::calloffKeys() {
    LevelUI();
}

void CLManager::LevelUI() {
    if (auto m0 = listsOf(0)) levelID_M1 = readUnlocked(*m0);
    if (auto m1 = listsOf(1)) levelID_M2 = readUnlocked(*m1);
    check_currunt_mode = state::read(state::kSelectedMode);
    // Gathered after the two reads above, so that unlocked carries the fresh index.
    auto lists = listsOf(check_currunt_mode);
    if (!lists || lists->buttons.empty()) return;

    const size_t current = static_cast<size_t>(lists->unlocked);
    for (size_t i = 0; i < lists->buttons.size(); ++i) {
        paint(*lists, i, i <= current);
        // Only the level to play next pulses; one that pulsed before a skip stops.
        if (SceneObject* button = lists->buttons[i].get())
            if (auto* pulse = button->getComponent<ScaleTween>()) pulse->setEnabled(i == current);
    }
    // Shows the first child of the button just past the unlocked one; skipWatched hides it again
    // once that level opens.
    if (current + 1 < lists->buttons.size())
        if (SceneObject* next = lists->buttons[current + 1].get(); next && next->childCount() > 0)
            next->child(0)->setActive(true);
    if (lockHint) lockHint->setText(kLevelsHint);
}

void CLManager::LevelSelect(int selectedLevel) {
    check_currunt_mode = state::read(state::kSelectedMode);
    auto lists = listsOf(check_currunt_mode);
    if (!lists) return;
    if (selectedLevel < 0 || selectedLevel >= static_cast<int>(lists->buttons.size())) {
        platform::Log::warning("CLManager: there is no level " + std::to_string(selectedLevel) +
                               " in mode " + std::to_string(check_currunt_mode) + "'s list");
        return;
    }
    // Indices count from 0 and the hint from 1: picking index 3 with 2 stored is refused with
    // "Level 4 opens when you win level 3". A negative stored value counts as 0, which keeps the
    // first level open.
    if (std::max(0, state::read(lists->unlockedKey)) < selectedLevel) {
        platform::Log::info("Level is Locked");
        if (lockHint)
            lockHint->setText("Level " + std::to_string(selectedLevel + 1) +
                              " opens when you win level " + std::to_string(selectedLevel));
        return;
    }
    state::write(state::savedLevelKey(check_currunt_mode), selectedLevel);
    platform::Runtime::current().scenes().loadScene("Loading");
}

void CLManager::SkipLevel() {
    WatchVideo::WatchRewardedVideo(this, &CLManager::skipWatched, &CLManager::skipNotWatched);
}

void CLManager::skipWatched() {
    if (auto lists = listsOf(check_currunt_mode); lists && !lists->buttons.empty()) {
        const int last = static_cast<int>(lists->buttons.size()) - 1;
        // At the last level there is nothing left to open, and a stored value past the list
        // (everything unlocked) must not be lowered to it.
        if (lists->unlocked < last) {
            // With 5 buttons and index 2 unlocked, 3 is stored, and buttons 0 to 3 get their icons
            // and have their first child hidden. The LevelUI call below then reads 3 back, moves
            // the pulse to button 3 and shows the child of button 4.
            const int opened = lists->unlocked + 1;
            state::write(lists->unlockedKey, opened);
            for (int i = 0; i <= opened; ++i) {
                const size_t at = static_cast<size_t>(i);
                if (SceneObject* button = lists->buttons[at].get();
                    button && button->childCount() > 0)
                    button->child(0)->setActive(false);
                paint(*lists, at, true);
            }
        }
    }
    LevelUI();
}

void CLManager::skipNotWatched() {
    platform::setShown(VideoNotAvailable, true);
}

}  // namespace game
