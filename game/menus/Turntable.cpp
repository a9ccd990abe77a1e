/*
 * Sets the object's local yaw each frame from the time since it was enabled, and stops writing
 * once the duration has passed.
 */
#include "Turntable.h"

#include <algorithm>

#include <tweeny/easing.h>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void Turntable::describe(platform::Schema<Turntable>& s) {
    s.field("degrees", &Turntable::degrees)
        .field("seconds", &Turntable::seconds)
        .field("restYaw", &Turntable::restYaw);
}

void Turntable::onEnable() {
    elapsed_ = 0.0f;
}

void Turntable::onUpdate() {
    if (elapsed_ >= seconds) return;
    elapsed_ += platform::Runtime::current().time().unscaledDeltaTime();
    const float t = seconds > 0.0f ? std::min(elapsed_ / seconds, 1.0f) : 1.0f;
    const float turned = t >= 1.0f ? degrees : tweeny::easing::cubicOut.run(t, 0.0f, degrees);
    // Counted back from restYaw, so any angle ends there: the defaults run from -360 to 0.
    object().transform().setLocalEulerAngles({0.0f, restYaw - degrees + turned, 0.0f});
}

}  // namespace game
