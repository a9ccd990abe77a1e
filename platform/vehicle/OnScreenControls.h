#pragma once

#include <string>

#include "CarController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

// Drives a car from the touch widgets, which set named buttons and axes on the input seam.
// KitSettings chooses the steering: a wheel widget (one axis) or left/right buttons. The brake
// button brakes while rolling forward and reverses once stopped. Leave the car's useInput off.
class OnScreenControls : public platform::Component {
public:
    Ref<CarController> car;
    std::string gasButton = "Gas";
    std::string brakeButton = "Brake";
    std::string leftButton = "SteerLeft";
    std::string rightButton = "SteerRight";
    std::string wheelAxis = "SteerWheel";

    static void describe(Schema<OnScreenControls>& s);

    void onUpdate() override;
};

}  // namespace platform::vehicle
