#include "OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "KitSettings.h"
#include "platform/input/Input.h"

namespace platform::vehicle {

void OnScreenControls::describe(Schema<OnScreenControls>& s) {
    s.field("car", &OnScreenControls::car)
        .field("gasButton", &OnScreenControls::gasButton)
        .field("brakeButton", &OnScreenControls::brakeButton)
        .field("leftButton", &OnScreenControls::leftButton)
        .field("rightButton", &OnScreenControls::rightButton)
        .field("wheelAxis", &OnScreenControls::wheelAxis);
}

void OnScreenControls::onUpdate() {
    if (!car) return;
    const input::Input& in = input::Input::current();
    if (KitSettings::get().steering == SteeringMode::Wheel) {
        const float v = in.axis(wheelAxis);
        car->steer = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    } else {
        car->steer = (in.button(rightButton) ? 1.0f : 0.0f) - (in.button(leftButton) ? 1.0f : 0.0f);
    }
    const bool gas = in.button(gasButton);
    const bool stop = in.button(brakeButton);
    const bool rollingForward = car->speedKmh() > 1.0f;
    car->throttle = gas ? 1.0f : (stop && !rollingForward ? -1.0f : 0.0f);
    car->brake = stop && rollingForward ? 1.0f : 0.0f;
}

}  // namespace platform::vehicle
