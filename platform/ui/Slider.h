#pragma once

#include <functional>
#include <vector>

#include "PointerHandler.h"
#include "RectTransform.h"
#include "Selectable.h"
#include "platform/runtime/Binding.h"
#include "platform/runtime/Ref.h"

namespace platform::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, set by pressing or dragging along the slider's own
// rect. Its calls receive the new value as the widget value. The fill rect's anchors stretch
// from the start to the value, the handle's anchors sit at the value.
class Slider : public Selectable, public PointerHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<Binding> onValueChanged;

    static void describe(Schema<Slider>& s);

    void onEnable() override;

    // Clamped to the range (and rounded with wholeNumbers); notifies when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    void addValueChangedListener(std::function<void(float)> listener);

    unsigned pointerEvents() const override { return kPointerDown | kDrag; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    float constrain(float v) const;
    void setFromPointer(glm::vec2 screen);
    void updateVisuals();

    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform::ui
