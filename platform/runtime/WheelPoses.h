#pragma once

#include <array>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Component.h"

namespace platform {

// A wheel in the world: its centre, and how it is turned (steer and spin).
struct WheelPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The four wheels of a car: how every car's wheels hang from its chassis box, and where this
// car's wheels stand this frame. Whatever drives them (the vehicle kit) publishes their poses;
// whatever draws them reads them here, so neither knows the other. An object that has it is
// drawn as a vehicle.
class WheelPoses : public Component {
public:
    static constexpr int kWheels = 4;  // front left, front right, rear left, rear right
    static constexpr float kWheelRadius = 0.45f;
    static constexpr float kRestLength = 0.5f;  // of the suspension

    // Chassis-local connection points of the wheels inside a chassis box of the given size (+z
    // forward, +y up): a function of the size alone, so a car that is only drawn stands on the
    // same wheels as one that drives.
    static glm::vec3 connection(glm::vec3 chassis, int wheel);
    // A wheel's centre at rest, in the chassis' own axes: its rest length below its connection.
    static glm::vec3 resting(glm::vec3 chassis, int wheel);

    glm::vec3 chassis{1.8f, 1.0f, 4.0f};  // the box the wheels hang from
    // Where the wheels are this frame; none while nothing drives them, when they hang at rest.
    std::optional<std::array<WheelPose, kWheels>> poses;
};

}  // namespace platform
