/*
 * Drives the object's scale between two configured values: onStart sets Sscale, onEnable starts
 * the tween to FScale, and onDisable cancels it and restores Sscale. The resting scale comes from
 * the field, not from the object, so a scale set on the object itself is overwritten.
 */
#include "ScaleTween.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace game {

using platform::tween::Tween;

void ScaleTween::describe(platform::Schema<ScaleTween>& s) {
    s.field("EaseType", &ScaleTween::EaseType, platform::tween::easeNames())
        .field("Delay", &ScaleTween::Delay)
        .field("Time", &ScaleTween::Time)
        .field("Sscale", &ScaleTween::Sscale)
        .field("FScale", &ScaleTween::FScale)
        .field("Loop", &ScaleTween::Loop)
        .field("start", &ScaleTween::start);
}

void ScaleTween::onStart() {
    object().transform().localScale = Sscale;
    if (start) runScale();
}

void ScaleTween::onEnable() {
    runScale();
}

void ScaleTween::onDisable() {
    // Cancelled before the reset, so that no running tween is left to write over the resting
    // scale.
    Tween::cancel(object());
    object().transform().localScale = Sscale;
}

void ScaleTween::runScale() {
    auto tween = Tween::scaleLocal(object(), FScale, Time)
                     .setDelay(Delay)
                     .setEase(EaseType)
                     .setUnscaledTime();
    if (Loop) tween.setPingPong();
}

}  // namespace game
