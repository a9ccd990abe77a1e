#pragma once

#include <functional>

#include "platform/runtime/Component.h"

namespace game {

// The settings banner up or down; nothing when no ad service runs.
void settingBanner(bool shown);

// How the menus change screens: the settings banner goes up, the ad loading panel runs, and in
// its completion the banner comes down and `then` runs. With `sceneShift` the panel stays up for
// the next scene to close. Without a loading panel (a scene started on its own) `then` runs at
// once. `then` is dropped if `owner` is gone by the time the panel completes.
void throughLoadingPanel(platform::Component& owner, std::function<void()> then, bool sceneShift);

// One screen change at a time: a press while the loading panel runs is ignored.
class ScreenChange {
public:
    void start(platform::Component& owner, std::function<void()> then, bool sceneShift);
    bool busy() const { return busy_; }

private:
    bool busy_ = false;
};

// The back key of a menu screen: Escape closes the screen's open popup, and only with none open
// goes back. A popup that was open last frame counts as open, so one press never both closes a
// popup and leaves the screen, whoever else answers Escape first in the frame.
class MenuBackKey {
public:
    void update(bool popupOpen, const std::function<void()>& closePopups,
                const std::function<void()>& back);

private:
    bool popupLastFrame_ = false;
};

}  // namespace game
