#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Schema.h"

namespace game {

// How one vehicle of the garage's row drives: the car controller's settings and the chassis
// the physics and the model are built around. Vehicle N is drawn as model N.
struct VehicleHandling {
    std::string name;
    float mass = 1000;           // kg
    float maxMotorTorque = 400;  // N·m
    float maxSteerAngle = 30;    // degrees
    float maxSpeed = 160;        // km/h
    float maxBrakeForce = 60;    // per wheel
    bool allWheelDrive = true;
    float suspensionStiffness = 30;           // per unit of mass
    float tyreGrip = 2;                       // friction slip
    glm::vec3 chassisSize{1.8f, 1.0f, 4.0f};  // width, height, length in metres

    static void describe(platform::StructSchema<VehicleHandling>& s);

    // Every vehicle of the row, one entry per vehicle, from a file like
    // data/settings/vehicles.json. Nothing is assumed: a missing, unknown or out-of-range value is
    // an error naming the file, the vehicle and the key.
    static std::optional<std::vector<VehicleHandling>> parse(std::string_view fileName,
                                                             std::string_view text,
                                                             std::string& error);
    static std::optional<std::vector<VehicleHandling>> load(const std::filesystem::path& path,
                                                            std::string& error);
};

// The object generator behind {"generate": "LevelVehicles", "source": "settings/vehicles.json"}:
// one object "Vehicles" whose LevelVehicles component holds the row read from the file.
platform::Json generateLevelVehicles(const platform::Json& request,
                                     const std::filesystem::path& dataRoot, std::string& error);

}  // namespace game
