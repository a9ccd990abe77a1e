#pragma once

#include <functional>

#include "platform/runtime/Component.h"

namespace game {

// The menus' one way from screen to screen: the settings banner up, the ad loading panel, and
// in its completion the banner down and `then`. With SceneShift the panel stays up for the next
// scene to close. A scene started on its own has no panel: `then` runs at once. Nothing runs
// once `requester` is gone.
void throughLoadingPanel(platform::Component& requester, std::function<void()> then, bool SceneShift);

}  // namespace game
