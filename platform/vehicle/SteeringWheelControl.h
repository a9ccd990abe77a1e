#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/PointerHandler.h"

namespace platform::vehicle {

// The on-screen steering wheel: turned by dragging around its centre, it writes the named
// axis (-1 full left .. 1 full right) and springs back to the middle when let go.
class SteeringWheelControl : public Component, public ui::PointerHandler {
public:
    std::string axis = "SteerWheel";
    float maxAngle = 120;     // degrees of wheel turn for full lock
    float returnSpeed = 400;  // degrees per second back to the middle once released

    static void describe(Schema<SteeringWheelControl>& s);

    unsigned pointerEvents() const override {
        return ui::kPointerDown | ui::kPointerUp | ui::kAnyDrag;
    }
    void onPointerDown(const ui::PointerEvent& e) override;
    void onDrag(const ui::PointerEvent& e) override;
    void onPointerUp(const ui::PointerEvent& e) override;
    void onUpdate() override;
    void onDisable() override;

    float angle() const { return angle_; }  // degrees, positive to the right

private:
    void turnTo(float degrees);
    float pointerAngle(glm::vec2 screen) const;

    int pointer_ = -1;
    float angle_ = 0;
    float lastPointer_ = 0;  // where the finger was around the centre at the last event
};

}  // namespace platform::vehicle
