/*
 * Restarts a growth tween on each enable: it notes the resting scale, drops the element to
 * initialScale, optionally hides its graphic, and tweens back after the delay. The handle in
 * growth_ tells the next enable whether the last run is still going, and the completion sound
 * hangs on the same tween.
 */
#include "ScaleAnimation.h"

#include "UiMotion.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace game {

using platform::tween::Tween;

void ScaleAnimation::describe(platform::Schema<ScaleAnimation>& s) {
    s.field("objectToAnimate", &ScaleAnimation::objectToAnimate)
        .field("initialScale", &ScaleAnimation::initialScale)
        .field("duration", &ScaleAnimation::duration)
        .field("delay", &ScaleAnimation::delay)
        .field("tweenType", &ScaleAnimation::tweenType, platform::tween::easeNames())
        .field("keepDisabledBeforeDelay", &ScaleAnimation::keepDisabledBeforeDelay)
        .field("animationCompleteSound", &ScaleAnimation::animationCompleteSound);
}

void ScaleAnimation::onEnable() {
    platform::SceneObject& element = uimotion::elementOf(*this, objectToAnimate);
    // Must come before the cancel: while a growth runs, the local scale is an in-between value.
    // Shown again at 0.4 on the way to 1, the element would otherwise take 0.4 as its resting
    // scale.
    if (!growth_.isActive()) rest_ = element.transform().localScale;
    growth_.cancel();
    Tween::scaleLocal(element, initialScale, 0);
    platform::Ref<platform::ui::Graphic> graphic;
    if (keepDisabledBeforeDelay) {
        graphic = element.getComponent<platform::ui::Graphic>();
        if (graphic) graphic->setEnabled(false);
    }
    growth_ = Tween::scaleLocal(element, rest_, uimotion::motionSeconds(duration))
                  .setDelay(uimotion::motionSeconds(delay))
                  .setEase(tweenType);
    if (graphic)
        growth_.setOnStart([graphic] {
            // Tested again because the graphic may be gone by the time the delay is over.
            if (graphic) graphic->setEnabled(true);
        });
    uimotion::playOnComplete(growth_, *this, animationCompleteSound);
}

}  // namespace game
