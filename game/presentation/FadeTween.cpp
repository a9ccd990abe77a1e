/*
 * Drives the object's alpha with tweens: enabling fades it up, while starting and disabling use a
 * zero-length tween to set startvalue.
 */
#include "FadeTween.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"

namespace game {

using platform::tween::Tween;

void FadeTween::describe(platform::Schema<FadeTween>& s) {
    s.field("EaseType", &FadeTween::EaseType, platform::tween::easeNames())
        .field("Delay", &FadeTween::Delay)
        .field("Time", &FadeTween::Time)
        .field("startvalue", &FadeTween::startvalue)
        .field("start", &FadeTween::start);
}

void FadeTween::onStart() {
    Tween::alpha(object(), startvalue, 0);
    if (start) fadeIn();
}

void FadeTween::onEnable() {
    fadeIn();
}

void FadeTween::onDisable() {
    Tween::alpha(object(), startvalue, 0);
}

void FadeTween::fadeIn() {
    // Names only the end value, so the fade begins at the alpha the object has, such as the one
    // onDisable() left.
    Tween::alpha(object(), 1, Time).setDelay(Delay).setEase(EaseType).setUnscaledTime();
}

}  // namespace game
