#pragma once

#include <string>

#include "PointerHandler.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// An on-screen stick: a finger (or the mouse) pressed on its rect and dragged writes the two
// named axes (-1..1, up and right positive) by how far from the centre it is, `radius` canvas
// units giving full tilt, and moves `knob` there. Letting go, or hiding it, centres both.
class TouchStick : public Component, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 80;
    Ref<SceneObject> knob;

    static void describe(Schema<TouchStick>& s);

    unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kAnyDrag; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override;

    glm::vec2 value() const { return value_; }

private:
    void pointAt(glm::vec2 screen);
    void set(glm::vec2 value);

    int pointer_ = -1;
    glm::vec2 value_{0.0f};
};

}  // namespace platform::ui
