/*
 * Wraps a menu's screen change in the settings banner and the loading panel, and decides what
 * Escape does on a menu screen. ScreenChange adds a busy flag around throughLoadingPanel.
 */
#include "MenuTransition.h"

#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "platform/input/Input.h"
#include "platform/runtime/Ref.h"

namespace game {

void settingBanner(bool shown) {
    if (!AdManagement::instance) return;
    if (shown)
        AdManagement::instance->ShowSettingBanner();
    else
        AdManagement::instance->HideSettingBanner();
}

void throughLoadingPanel(platform::Component& owner, std::function<void()> then, bool sceneShift) {
    settingBanner(true);
    auto completion = platform::guarded(&owner, [then = std::move(then)](platform::Component&) {
        settingBanner(false);
        if (then) then();
    });
    if (AdLoad* panel = AdLoad::Instance())
        panel->ShowPanel(std::move(completion), sceneShift);
    else
        completion();
}

void ScreenChange::start(platform::Component& owner, std::function<void()> then, bool sceneShift) {
    if (busy_) return;
    // Set before the call: without a panel the completion runs inside it, and setting the flag
    // afterwards would leave it true for good.
    busy_ = true;
    // Runs only while the owner (and so this member of it) lives.
    throughLoadingPanel(
        owner,
        [this, then = std::move(then)] {
            // Cleared before `then` runs, so `then` may start another change.
            busy_ = false;
            if (then) then();
        },
        sceneShift);
}

void MenuBackKey::update(bool popupOpen, const std::function<void()>& closePopups,
                         const std::function<void()>& back) {
    const bool pressed = platform::input::Input::current().keyDown(platform::input::Key::Escape);
    // If another handler closed the popup earlier this frame, popupOpen is false but
    // popupLastFrame_ is still true, so back() is not called.
    const bool popup = popupOpen || popupLastFrame_;
    if (pressed) {
        if (popup)
            closePopups();
        else
            back();
    }
    popupLastFrame_ = popupOpen;
}

}  // namespace game
