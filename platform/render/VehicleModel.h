#pragma once

#include <glm/glm.hpp>

#include "MeshBuilder.h"
#include "platform/runtime/WheelPoses.h"

namespace platform::render {

// A car's look, split by what it is drawn with: the base (slot 0: chassis, bumpers, lamps), the
// paint (slot 1), the windows ("glass") and one wheel ("tyre", hub included) drawn four times.
struct VehicleParts {
    MeshData base, paint, glass, wheel;
};

// The 4x4 models a MeshRenderer picks with its `model` field, built from primitives around a
// chassis box of the given size (the car's own axes: +z forward, +y up), so the same model fits
// whatever chassis the physics uses.
class VehicleModel {
public:
    static constexpr int kModels = 4;
    static constexpr int kBodyGroups = 3;  // base, paint, glass
    static constexpr int kWheels = WheelPoses::kWheels;

    // A model out of range draws as model 0.
    static VehicleParts build(int model, glm::vec3 chassis);
    // A wheel at rest, in the chassis' own axes: hanging its suspension's rest length below its
    // connection point on a chassis of the given size, as a car's wheels hang before it drives.
    static glm::mat4 restingWheel(glm::vec3 chassis, int wheel);
};

}  // namespace platform::render
