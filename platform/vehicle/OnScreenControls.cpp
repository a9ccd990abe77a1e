#include "OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "KitSettings.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace platform::vehicle {

namespace {

// A broken sensor or widget must not send the car spinning: anything not finite counts as 0.
float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

float clampUnit(float v) {
    return std::clamp(finiteOrZero(v), -1.0f, 1.0f);
}

void showIf(const Ref<SceneObject>& widget, bool shown) {
    // Switched only when it must change, so calling this every frame costs nothing.
    if (SceneObject* w = widget.get(); w && w->activeSelf() != shown) w->setActive(shown);
}

}  // namespace

void OnScreenControls::describe(Schema<OnScreenControls>& s) {
    s.field("car", &OnScreenControls::car)
        .field("gasButton", &OnScreenControls::gasButton)
        .field("brakeButton", &OnScreenControls::brakeButton)
        .field("leftButton", &OnScreenControls::leftButton)
        .field("rightButton", &OnScreenControls::rightButton)
        .field("wheelAxis", &OnScreenControls::wheelAxis)
        .field("tiltAxis", &OnScreenControls::tiltAxis)
        .field("wheelWidget", &OnScreenControls::wheelWidget)
        .field("buttonWidgets", &OnScreenControls::buttonWidgets)
        .field("pedalWidgets", &OnScreenControls::pedalWidgets);
}

void OnScreenControls::showWidgets() {
    const KitSettings& kit = KitSettings::get();
    showIf(wheelWidget, kit.steeringWheel);
    showIf(buttonWidgets, !kit.steeringWheel && !kit.accelerometer);
    showIf(pedalWidgets, true);
}

void OnScreenControls::onUpdate() {
    showWidgets();
    if (!car) return;
    const input::Input& in = input::Input::current();
    const KitSettings& kit = KitSettings::get();
    float steer = 0;
    if (kit.steeringWheel)
        steer = clampUnit(in.axis(wheelAxis));
    else if (kit.accelerometer)
        steer = clampUnit(in.axis(tiltAxis));
    else
        steer = (in.button(rightButton) ? 1.0f : 0.0f) - (in.button(leftButton) ? 1.0f : 0.0f);
    car->steer = clampUnit(steer + finiteOrZero(in.axis("Horizontal")));

    // The gas button wins over the brake button, as one thumb on each does.
    const float pedal = in.button(gasButton) ? 1.0f : (in.button(brakeButton) ? -1.0f : 0.0f);
    const float drive = clampUnit(pedal + finiteOrZero(in.axis("Vertical")));
    const bool rollingForward = car->speedKmh() > 1.0f;
    if (drive < 0 && rollingForward) {
        car->throttle = 0;
        car->brake = -drive;
    } else {
        car->throttle = drive;
        car->brake = 0;
    }
}

}  // namespace platform::vehicle
