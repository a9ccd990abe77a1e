#pragma once

namespace platform::vehicle {

// Player choices the on-screen controls read; one set for the whole game. The steering wheel
// wins over tilting; with neither, the car steers by the left/right buttons.
struct KitSettings {
    bool steeringWheel = false;  // steer with the on-screen wheel
    bool accelerometer = false;  // steer by tilting the device

    static KitSettings& get();
};

}  // namespace platform::vehicle
