/*
 * Turns one pointer at a time into two input axes and a knob position. A press claims the stick,
 * drags with the same pointer id go through pointAt to set, and release or disabling frees it and
 * sends zero through set. The axes and the knob are written in set alone, and only when the value
 * changes.
 */
#include "TouchStick.h"

#include <algorithm>
#include <cmath>

#include "RectTransform.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

void TouchStick::describe(Schema<TouchStick>& s) {
    s.field("horizontalAxis", &TouchStick::horizontalAxis)
        .field("verticalAxis", &TouchStick::verticalAxis)
        .field("radius", &TouchStick::radius)
        .field("knob", &TouchStick::knob);
}

void TouchStick::pointAt(glm::vec2 screen) {
    const RectTransform::Placement p = RectTransform::placementOf(object());
    const glm::vec2 units = (screen - p.screenRect().center()) / std::max(p.canvasScale, 1e-6f);
    const float reach = std::max(radius, 1.0f);
    glm::vec2 v = units / reach;
    // Capping the length rather than each axis keeps the direction: with radius 80, an offset of
    // (120, 160) units gives (1.5, 2), length 2.5, and ends as (0.6, 0.8).
    if (const float len = glm::length(v); len > 1) v /= len;
    set(v);
}

void TouchStick::set(glm::vec2 value) {
    // NaN never equals itself, so it would pass the test below on each call.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = glm::vec2(0.0f);
    if (value == value_) return;
    value_ = value;
    if (SceneObject* k = knob.get())
        if (auto* rect = k->getComponent<RectTransform>())
            rect->anchoredPosition = value * std::max(radius, 1.0f);
    input::Input& in = input::Input::current();
    if (!horizontalAxis.empty()) in.setAxis(horizontalAxis, value.x);
    if (!verticalAxis.empty()) in.setAxis(verticalAxis, value.y);
}

void TouchStick::onPointerDown(const PointerEvent& e) {
    if (pointer_ >= 0) return;  // a second finger on the stick does not take it over
    pointer_ = e.pointerId;
    pointAt(e.position);
}

void TouchStick::onDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) pointAt(e.position);
}

void TouchStick::onPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    set(glm::vec2(0.0f));
}

// A stick hidden under a finger must not keep walking.
void TouchStick::onDisable() {
    pointer_ = -1;
    set(glm::vec2(0.0f));
}

}  // namespace platform::ui
