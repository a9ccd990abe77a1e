/*
 * Notes the element's resting place at start, tweens it to FPosition when enabled, and on
 * disabling writes the resting place back and cancels the tween. runMove is the one place that
 * builds the tween, for both onStart and onEnable.
 */
#include "MoveTween.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace game {

using platform::tween::Tween;
using platform::ui::RectTransform;

void MoveTween::describe(platform::Schema<MoveTween>& s) {
    s.field("EaseType", &MoveTween::EaseType, platform::tween::easeNames())
        .field("Delay", &MoveTween::Delay)
        .field("Time", &MoveTween::Time)
        .field("Sposition", &MoveTween::Sposition)
        .field("FPosition", &MoveTween::FPosition)
        .field("sptemp", &MoveTween::sptemp)
        .field("loop", &MoveTween::loop)
        .field("onstart", &MoveTween::onstart);
}

void MoveTween::onStart() {
    auto& t = object().transform();
    const auto* rect = object().getComponent<RectTransform>();
    Sposition = rect ? glm::vec3(rect->anchoredPosition, t.localPosition.z) : t.localPosition;
    if (onstart) runMove();
}

void MoveTween::onEnable() {
    runMove();
}

void MoveTween::onDisable() {
    auto& t = object().transform();
    // Mirrors how onStart read the place: a rect gets x and y back through its anchored position
    // and z through the local position, while a plain object takes all three as its local
    // position.
    if (auto* rect = object().getComponent<RectTransform>()) {
        rect->anchoredPosition = glm::vec2(Sposition);
        t.localPosition.z = Sposition.z;
    } else {
        t.localPosition = Sposition;
    }
    Tween::cancel(object());
}

void MoveTween::runMove() {
    // Only x and y of FPosition are used; the move leaves the element's depth alone.
    auto tween = Tween::moveAnchored(object(), glm::vec2(FPosition), Time)
                     .setDelay(Delay)
                     .setEase(EaseType)
                     .setUnscaledTime();
    if (loop) tween.setPingPong();
}

}  // namespace game
