/*
 * Checks how vehicle handling values are read from JSON: the shipped file through load(), made-up
 * text through parse(), and a whole scene object through generateLevelVehicles(). The parse tests
 * start from goodFile() and change it in one place. When parse() refuses a file, its result is
 * empty and the message starts with the file name, followed by the place of the value if the text
 * could be read at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/level/VehicleHandling.h"
#include "game/state/Keys.h"

namespace {

using game::VehicleHandling;
using platform::Json;

const std::filesystem::path kData = DUNECREST_DATA_DIR;

// A vehicle with all its keys, and values within the accepted ranges. The name is pasted into the
// JSON text unescaped, so it must hold no quote or backslash.
Json vehicle(const char* name) {
    return Json::parse(R"({"name": ")" + std::string(name) +
                       R"(", "mass": 1000, "maxMotorTorque": 400,
        "maxSteerAngle": 30, "maxSpeed": 160, "maxBrakeForce": 60, "allWheelDrive": true,
        "suspensionStiffness": 30, "tyreGrip": 2,
        "chassis": {"width": 1.8, "height": 1.0, "length": 4.0}})");
}

// Four vehicles, as parse() refuses a row that does not match the garage's number of slots.
Json goodFile() {
    return Json{
        {"vehicles", Json::array({vehicle("A"), vehicle("B"), vehicle("C"), vehicle("D")})}};
}

// The game's own row: one vehicle per garage slot, each its own to drive.
TEST(VehicleHandling, TheShippedRowHasEveryVehicleEachDifferent) {
    std::string error;
    auto row = VehicleHandling::load(kData / "settings" / "vehicles.json", error);
    ASSERT_TRUE(row) << error;
    ASSERT_EQ(row->size(), static_cast<size_t>(game::state::kVehicleCount));
    // Sets drop duplicates, so a set as long as the row means no two vehicles share that value.
    std::set<float> masses, torques, grips, lengths;
    for (const VehicleHandling& v : *row) {
        masses.insert(v.mass);
        torques.insert(v.maxMotorTorque);
        grips.insert(v.tyreGrip);
        // chassisSize holds width, height and length in x, y and z.
        lengths.insert(v.chassisSize.z);
    }
    for (const auto* s : {&masses, &torques, &grips, &lengths}) EXPECT_EQ(s->size(), row->size());
}

TEST(VehicleHandling, ReadsEveryValueOfEachVehicle) {
    Json file = goodFile();
    // Each value differs from those of vehicle(), so one taken from a neighbour in the row would
    // show.
    file["vehicles"][2] = Json::parse(R"({"name": "Rally", "mass": 850, "maxMotorTorque": 380,
        "maxSteerAngle": 33, "maxSpeed": 185, "maxBrakeForce": 55, "allWheelDrive": false,
        "suspensionStiffness": 45, "tyreGrip": 2.4,
        "chassis": {"width": 1.7, "height": 0.85, "length": 3.9}})");
    std::string error;
    auto row = VehicleHandling::parse("v.json", file.dump(), error);
    ASSERT_TRUE(row) << error;
    const VehicleHandling& v = row->at(2);
    EXPECT_EQ(v.name, "Rally");
    EXPECT_FLOAT_EQ(v.mass, 850);
    EXPECT_FLOAT_EQ(v.maxMotorTorque, 380);
    EXPECT_FLOAT_EQ(v.maxSteerAngle, 33);
    EXPECT_FLOAT_EQ(v.maxSpeed, 185);
    EXPECT_FLOAT_EQ(v.maxBrakeForce, 55);
    EXPECT_FALSE(v.allWheelDrive);
    EXPECT_FLOAT_EQ(v.suspensionStiffness, 45);
    EXPECT_FLOAT_EQ(v.tyreGrip, 2.4f);
    EXPECT_EQ(v.chassisSize, glm::vec3(1.7f, 0.85f, 3.9f));
}

TEST(VehicleHandling, BadValuesNameTheFileVehicleAndKey) {
    struct Case {
        const char* pointer;  // what to replace (or remove, with a null value), as a JSON pointer
        Json value;
        const char* place;  // expected in the message after the file name
    };
    // Messages are matched from the start only, so a case that ends in "must be between" leaves
    // the limits open, while the mass case pins them to 200 and 10000.
    for (const Case& c : {
             Case{"/vehicles/1/mass", 0, "vehicles[1].mass: must be between 200 and 10000, got 0"},
             Case{"/vehicles/0/maxMotorTorque", "fast",
                  "vehicles[0].maxMotorTorque: expected a number"},
             Case{"/vehicles/3/tyreGrip", 0.1, "vehicles[3].tyreGrip: must be between"},
             Case{"/vehicles/2/suspensionStiffness", Json(),
                  "vehicles[2].suspensionStiffness: missing"},
             Case{"/vehicles/2/allWheelDrive", Json(), "vehicles[2].allWheelDrive: missing"},
             Case{"/vehicles/2/allWheelDrive", 1,
                  "vehicles[2].allWheelDrive: expected true or false"},
             Case{"/vehicles/1/turbo", 2, "vehicles[1].turbo: unknown key"},
             Case{"/vehicles/0/chassis/height", 0.3, "vehicles[0].chassis.height: must be between"},
             Case{"/vehicles/0/chassis/depth", 3, "vehicles[0].chassis.depth: unknown key"},
             Case{"/vehicles/0/chassis", Json(), "vehicles[0].chassis: missing"},
             Case{"/vehicles/0/name", "", "vehicles[0].name: expected a name"},
             Case{"/vehicles/4", vehicle("E"), "vehicles: has 5 vehicles; the garage has 4"},
             Case{"/vehicles/3", Json(), "vehicles: has 3 vehicles; the garage has 4"},
             Case{"/colours", 1, "colours: unknown key"},
         }) {
        Json file = goodFile();
        const Json::json_pointer at(c.pointer);
        // Writing through a JSON pointer creates what is not there: "turbo" becomes a new key, and
        // index 4 of a row of four appends a fifth vehicle.
        if (!c.value.is_null()) {
            file[at] = c.value;
        } else if (Json& parent = file[at.parent_pointer()]; parent.is_array()) {
            // A list is erased by index and an object by key, so the last part of "/vehicles/3" is
            // turned into the number 3 first.
            parent.erase(std::stoul(at.back()));
        } else {
            parent.erase(at.back());
        }
        std::string error;
        EXPECT_FALSE(VehicleHandling::parse("settings/v.json", file.dump(), error)) << c.pointer;
        EXPECT_EQ(error.rfind(std::string("settings/v.json: ") + c.place, 0), 0u)
            << c.pointer << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(VehicleHandling::parse("x.json", "{\"vehicles\": [", error));
    EXPECT_EQ(error, "x.json: not valid JSON");
}

TEST(VehicleHandling, TheGeneratorReadsOnlyAFileUnderTheDataFolder) {
    std::string error;
    Json made = game::generateLevelVehicles(
        Json{{"generate", "LevelVehicles"}, {"source", "settings/vehicles.json"}}, kData, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["components"][0]["fields"]["Vehicles"].size(),
              static_cast<size_t>(game::state::kVehicleCount));
    for (const char* source : {"../settings/vehicles.json", "/etc/passwd", ""}) {
        // Emptied so that the message for the source before cannot satisfy the check.
        error.clear();
        game::generateLevelVehicles(Json{{"generate", "LevelVehicles"}, {"source", source}}, kData,
                                    error);
        EXPECT_NE(error.find("must name a file under the data folder"), std::string::npos)
            << source;
    }
    // This path lies inside the folder, so it gets past the check on the place, and the missing
    // file is then reported in other words.
    error.clear();
    game::generateLevelVehicles(
        Json{{"generate", "LevelVehicles"}, {"source", "settings/none.json"}}, kData, error);
    EXPECT_NE(error.find("none.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
