#pragma once

namespace platform::vehicle {

enum class SteeringMode { Wheel, Buttons };

// Player choices the on-screen controls read; one set for the whole game.
struct KitSettings {
    SteeringMode steering = SteeringMode::Buttons;

    static KitSettings& get();
};

}  // namespace platform::vehicle
