/*
 * Keeps a slider's value in range and shows it by moving the anchors of the fill and handle.
 * Pointer input becomes a fraction of the rect, then a value, and goes through setValue, which
 * notifies only on a change. Direct writes to value or the bounds bypass this, and the visuals
 * stay as they were until a setter stores a value or the slider is enabled again.
 */
#include "Slider.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Slider::describe(Schema<Slider>& s) {
    s.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction,
               {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"})
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::setValue)
        .op("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
}

// Constrains the value already in the field and places the visuals without notifying anyone.
void Slider::onEnable() {
    setValueWithoutNotify(value);
}

float Slider::constrain(float v) const {
    // The bounds may be given in either order, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value = constrain(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    v = constrain(v);
    // Compared after constraining, so pushing past the end of the range does not notify again.
    if (v == value) return;
    setValueWithoutNotify(v);
    // Iterating a copy lets a listener add another without invalidating the loop; the new one is
    // first called on the next change.
    auto listeners = listeners_;
    invokeAll(onValueChanged, OpArg{v});
    for (auto& l : listeners) l(v);
}

// Also works with reversed bounds: minValue 10, maxValue 0 and value 2 give -8 / -10 = 0.8. Equal
// bounds would divide by zero, so they give 0.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::addValueChangedListener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Slider::setFromPointer(glm::vec2 screen) {
    const Rect r = RectTransform::placementOf(object()).screenRect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float extent = r.size()[axis];
    // A rect with no length along the axis has no fraction to compute, so the value stays.
    if (extent <= 0) return;
    float t = std::clamp((screen[axis] - r.min[axis]) / extent, 0.0f, 1.0f);
    // The fraction is measured from the left or bottom, so these directions flip it: 30 pixels
    // into a 100-pixel RightToLeft slider gives 0.7.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

// Only the anchors along the slider's axis change. At t = 0.3 a reversed fill spans 0.7 to 1 with
// the handle at 0.7; a forward one spans 0 to 0.3.
void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = reversed ? 1.0f - t : t;
        handle->anchorMax[axis] = handle->anchorMin[axis];
    }
}

}  // namespace platform::ui
