#include "TouchLookPad.h"

#include <algorithm>

#include "RectTransform.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

void TouchLookPad::describe(Schema<TouchLookPad>& s) {
    s.field("xAxis", &TouchLookPad::xAxis)
        .field("yAxis", &TouchLookPad::yAxis)
        .field("sensitivity", &TouchLookPad::sensitivity);
}

void TouchLookPad::onDrag(const PointerEvent& e) {
    // In canvas units, so a drag across the same part of the screen turns as far on any display.
    const float pixelsPerUnit = std::max(RectTransform::placementOf(object()).canvasScale, 1e-6f);
    const glm::vec2 moved = e.delta / pixelsPerUnit * sensitivity;
    input::Input& in = input::Input::current();
    if (!xAxis.empty()) in.addAxisDelta(xAxis, moved.x);
    if (!yAxis.empty()) in.addAxisDelta(yAxis, moved.y);
}

}  // namespace platform::ui
