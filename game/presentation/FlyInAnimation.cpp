/*
 * Puts a panel beyond a screen edge on each enable and tweens its local position back to rest. The
 * resting place and the handle of the running flight are kept between enables, so that an
 * interrupted flight can be taken up again.
 */
#include "FlyInAnimation.h"

#include "UiMotion.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSettings.h"

namespace game {

using platform::tween::Tween;

void FlyInAnimation::describe(platform::Schema<FlyInAnimation>& s) {
    s.field("objectToAnimate", &FlyInAnimation::objectToAnimate)
        .field("duration", &FlyInAnimation::duration)
        .field("delay", &FlyInAnimation::delay)
        .field("tweenType", &FlyInAnimation::tweenType, platform::tween::easeNames())
        .field("flyFrom", &FlyInAnimation::flyFrom, {"Up", "Down", "Left", "Right"})
        .field("animationCompleteSound", &FlyInAnimation::animationCompleteSound);
}

void FlyInAnimation::onEnable() {
    platform::SceneObject& element = uimotion::elementOf(*this, objectToAnimate);
    // Has to come before the cancel below: during a flight the transform holds a point on the way,
    // not the rest.
    if (!flight_.isActive()) rest_ = element.transform().localPosition;
    const glm::vec2 screen = platform::ui::UiSettings::screenSize();
    glm::vec3 away = rest_;
    switch (flyFrom) {
        case From::Up:
            // The 400 is added clearance: a screen height of 1080 gives y = 1480 for Up and -1480
            // for Down, with x kept from the rest.
            away.y = screen.y + 400;
            break;
        case From::Down:
            away.y = -screen.y - 400;
            break;
        case From::Left:
            // Level with the parent's middle, not with the rest: a panel resting higher or lower
            // comes in on a slant.
            away.x = -screen.x - 400;
            away.y = 0;
            break;
        case From::Right:
            away.x = screen.x + 400;
            break;
    }
    flight_.cancel();
    // Moved out before the delayed tween is set up, so the delay is spent off screen.
    Tween::moveLocal(element, away, 0);
    flight_ = Tween::moveLocal(element, rest_, uimotion::motionSeconds(duration))
                  .setDelay(uimotion::motionSeconds(delay))
                  .setEase(tweenType);
    uimotion::playOnComplete(flight_, *this, animationCompleteSound);
}

}  // namespace game
