/*
 * Turns pointer positions into a wheel angle and publishes it as an input axis. A press records
 * the pointer and its bearing from the centre, each drag adds the change in bearing to the angle,
 * and the per-frame update winds the angle back to zero while no pointer holds the wheel. These
 * changes go through turnTo, which keeps the stored angle, the object's rotation and the axis in
 * step.
 */
#include "SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::vehicle {

void SteeringWheelControl::describe(Schema<SteeringWheelControl>& s) {
    s.field("axis", &SteeringWheelControl::axis)
        .field("maxAngle", &SteeringWheelControl::maxAngle)
        .field("returnSpeed", &SteeringWheelControl::returnSpeed);
}

float SteeringWheelControl::pointerAngle(glm::vec2 screen) const {
    glm::vec2 centre{0.0f};
    if (auto* rect = object().getComponent<ui::RectTransform>())
        centre = rect->screenRect().center();
    const glm::vec2 d = screen - centre;
    // Clockwise (to the right) is positive; y grows upwards on screen.
    return glm::degrees(std::atan2(d.x, d.y));
}

void SteeringWheelControl::turnTo(float degrees) {
    const float lock = std::max(1.0f, maxAngle);
    // NaN would pass through the clamp and stay in angle_, so non-finite input becomes 0 first.
    angle_ = std::clamp(std::isfinite(degrees) ? degrees : 0.0f, -lock, lock);
    object().transform().localRotation = glm::angleAxis(glm::radians(-angle_), glm::vec3(0, 0, 1));
    if (!axis.empty() && input::Input::hasCurrent())
        input::Input::current().setAxis(axis, angle_ / lock);
}

void SteeringWheelControl::onPointerDown(const ui::PointerEvent& e) {
    pointer_ = e.pointerId;
    lastPointer_ = pointerAngle(e.position);
}

void SteeringWheelControl::onDrag(const ui::PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    const float now = pointerAngle(e.position);
    float delta = now - lastPointer_;
    lastPointer_ = now;
    // Across the bottom of the wheel atan2 jumps by a full turn.
    if (delta > 180) delta -= 360;
    // Going from 170 to -170 gives -340, which becomes a turn of 20 to the right.
    if (delta < -180) delta += 360;
    turnTo(angle_ + delta);
}

void SteeringWheelControl::onPointerUp(const ui::PointerEvent& e) {
    if (e.pointerId == pointer_) pointer_ = -1;
}

void SteeringWheelControl::onUpdate() {
    if (pointer_ >= 0 || angle_ == 0) return;
    const float step = returnSpeed * Runtime::current().time().unscaledDeltaTime();
    // The last step lands on exactly 0, which lets the early return above end the updates.
    turnTo(std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_));
}

void SteeringWheelControl::onDisable() {
    pointer_ = -1;
    turnTo(0);
}

}  // namespace platform::vehicle
