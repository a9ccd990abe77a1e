#pragma once

#include <string>

#include "CarController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

// Drives a car from the touch widgets, which set named buttons and axes on the input seam.
// KitSettings chooses the steering: the wheel widget's axis, else the tilt axis, else the
// left/right buttons. The keyboard and game controller (Horizontal, Vertical) always add to the
// on-screen values. Braking (the brake button or Vertical down) brakes while rolling forward
// and reverses once stopped. Each frame only the steering widgets in use are shown; the pedals
// always are. Leave the car's useInput off.
class OnScreenControls : public platform::Component {
public:
    Ref<CarController> car;
    std::string gasButton = "Gas";
    std::string brakeButton = "Brake";
    std::string leftButton = "SteerLeft";
    std::string rightButton = "SteerRight";
    std::string wheelAxis = "SteerWheel";
    std::string tiltAxis = "Tilt";   // -1..1
    Ref<SceneObject> wheelWidget;    // shown while steering by the wheel
    Ref<SceneObject> buttonWidgets;  // parent of the left/right pair: shown while neither option
    Ref<SceneObject> pedalWidgets;   // gas and brake: always shown

    static void describe(Schema<OnScreenControls>& s);

    void onUpdate() override;

private:
    void showWidgets();
};

}  // namespace platform::vehicle
