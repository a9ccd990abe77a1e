/*
 * Checks that a level puts the player in the right vehicle and paints it in the stored colour. The
 * scene text gets a row of four vehicle entries and a car with a mesh and paint components. Tests
 * store a vehicle id, ownership and colour, start the level, and then compare the car's components
 * with the entry that should have been applied. An id that is absent, not owned or outside the row
 * leads to vehicle 0.
 */
#include "LevelFixture.h"

#include "game/level/LevelVehicles.h"
#include "platform/render/MeshRenderer.h"

namespace game {
namespace {

// The level scene with a row of four vehicles told apart by every number, and the car drawn
// and painted as the game's is.
std::string sceneWithVehicles() {
    // The scene is edited as text, so both searches below depend on the exact spelling in
    // levelScene. If a fragment is not found, find returns npos and insert or replace throws
    // std::out_of_range, which fails the test early.
    std::string scene = levelScene();
    // Every number grows with n, so values mixed from two entries cannot pass. Vehicle 2, for
    // example, has mass 1200, torque 400, steering angle 30 and top speed 140. Only vehicle 1
    // lacks all-wheel drive.
    auto vehicle = [](int n) {
        const std::string k = std::to_string(n);
        return R"({"name": "V)" + k + R"(", "mass": )" + std::to_string(800 + 200 * n) +
               R"(, "maxMotorTorque": )" + std::to_string(300 + 50 * n) + R"(, "maxSteerAngle": )" +
               std::to_string(26 + 2 * n) + R"(, "maxSpeed": )" + std::to_string(120 + 10 * n) +
               R"(, "maxBrakeForce": )" + std::to_string(50 + 5 * n) + R"(, "allWheelDrive": )" +
               (n == 1 ? "false" : "true") + R"(, "suspensionStiffness": )" +
               std::to_string(24 + 4 * n) + R"(, "tyreGrip": )" + std::to_string(1.8 + 0.2 * n) +
               R"(, "chassisSize": [)" + std::to_string(1.7 + 0.1 * n) + ", " +
               std::to_string(0.9 + 0.05 * n) + ", " + std::to_string(3.6 + 0.3 * n) + "]}";
    };
    // Ends with a comma because it is inserted directly before the car's object in the same JSON
    // array.
    const std::string row =
        R"({"name": "Vehicles", "components": [{"type": "LevelVehicles", "fields": {"Vehicles": [)" +
        vehicle(0) + "," + vehicle(1) + "," + vehicle(2) + "," + vehicle(3) + "]}}]},\n";
    const std::string car = R"({"id": "car", "name": "Car")";
    scene.insert(scene.find(car), row);
    // Includes the bracket that closes the car's component list. The replacement therefore has to
    // end with the same bracket and comma, after the added components.
    const std::string flip = R"({"type": "FlipRescue"}],)";
    scene.replace(scene.find(flip), flip.size(),
                  R"({"type": "FlipRescue"},
        {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["car_base", "car_color_0"]}},
        {"type": "TextureImplete", "fields": {"CarBody": "#car", "CarMaterials_1": "car_base",
          "CarMaterials": ["car_color_0", "car_color_1", "car_color_2", "car_color_3"]}}],)");
    return scene;
}

class LevelVehicle : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        runtime.scenes().addSceneText("MainScene", sceneWithVehicles());
    }
    // Needs a loaded scene, and the reference lasts only as long as that scene. An index outside
    // the row throws instead of reading past the end.
    const VehicleHandling& entry(int n) {
        return runtime.findObjectOfType<LevelVehicles>()->Vehicles.at(static_cast<size_t>(n));
    }
};

// The driven field is the index of the row entry that the car must match.
struct ChoiceCase {
    const char* name;
    int stored;  // under "CarID"; INT_MIN leaves it absent
    bool owned;  // the stored vehicle was bought
    int driven;
};

class VehicleChoice : public LevelVehicle, public ::testing::WithParamInterface<ChoiceCase> {};

// The car is built as the chosen vehicle before it is first shown: its body, its colliders and
// its model all carry that vehicle's numbers.
TEST_P(VehicleChoice, TheLevelDrivesTheVehicleThePlayerMayDrive) {
    const ChoiceCase c = GetParam();
    if (c.stored != INT_MIN) state::write(state::kCarId, c.stored);
    // The rows with ids 4 and -1 are marked as owned too, so it must be the range check, not
    // missing ownership, that turns them down.
    if (c.owned) state::setOwned(c.stored);
    startDriving();
    // The expected numbers are read from the loaded row, so changing the formulas in the scene
    // text needs no change here.
    const VehicleHandling& v = entry(c.driven);
    auto& controller = *car().getComponent<platform::vehicle::CarController>();
    EXPECT_EQ(car().getComponent<platform::render::MeshRenderer>()->model, c.driven);
    EXPECT_EQ(car().getComponent<platform::render::MeshRenderer>()->size, v.chassisSize);
    EXPECT_FLOAT_EQ(car().getComponent<platform::physics::Rigidbody>()->mass(), v.mass);
    EXPECT_FLOAT_EQ(controller.maxMotorTorque, v.maxMotorTorque);
    EXPECT_FLOAT_EQ(controller.maxSteerAngle, v.maxSteerAngle);
    EXPECT_FLOAT_EQ(controller.maxSpeed, v.maxSpeed);
    EXPECT_FLOAT_EQ(controller.maxBrakeForce, v.maxBrakeForce);
    EXPECT_EQ(controller.allWheelDrive, v.allWheelDrive);
    EXPECT_FLOAT_EQ(controller.suspensionStiffness, v.suspensionStiffness);
    EXPECT_FLOAT_EQ(controller.tyreGrip, v.tyreGrip);
    EXPECT_EQ(controller.chassis(), v.chassisSize) << "the wheels hang from the vehicle's chassis";
    // The sensor is 0.1 larger than the chassis on each axis: for vehicle 1 the chassis is 1.8 by
    // 0.95 by 3.9 and the sensor 1.9 by 1.05 by 4.0.
    const glm::vec3 sensor = obj("Car/Sensor").getComponent<platform::physics::BoxCollider>()->size;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(sensor[axis], v.chassisSize[axis] + 0.1f, 1e-5f)
            << "the sensor wraps the chassis";
    // Falling back to vehicle 0 must not overwrite the player's choice: a stored 4 is still 4
    // afterwards. When nothing was stored the read yields 0.
    EXPECT_EQ(state::read(state::kCarId), c.stored == INT_MIN ? 0 : c.stored)
        << "the level writes no choice";
}

// Vehicle 0 can be driven without ever being marked as owned, whereas vehicle 2, stored but not
// bought, gives way to vehicle 0.
INSTANTIATE_TEST_SUITE_P(Cases, VehicleChoice,
                         ::testing::Values(ChoiceCase{"NoneStored", INT_MIN, false, 0},
                                           ChoiceCase{"BoughtSecond", 1, true, 1},
                                           ChoiceCase{"BoughtLast", 3, true, 3},
                                           ChoiceCase{"OnlyLookedAt", 2, false, 0},
                                           ChoiceCase{"PastTheRow", 4, true, 0},
                                           ChoiceCase{"Negative", -1, true, 0},
                                           ChoiceCase{"FirstNeverMarked", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelVehicle, TheStoredColourPaintsWhicheverVehicleIsShown) {
    // Colour 3 selects the last entry of CarMaterials. It replaces only the second material slot,
    // while car_base stays in the first. Vehicle 2 is used so that the paint is checked on a body
    // other than the default one.
    state::write(state::kCarTextureNumber, 3);
    state::setOwned(2);
    state::write(state::kCarId, 2);
    startLevel();
    const auto& body = *car().getComponent<platform::render::MeshRenderer>();
    EXPECT_EQ(body.model, 2);
    EXPECT_EQ(body.sharedMaterials(), (std::vector<std::string>{"car_base", "car_color_3"}));
}

}  // namespace
}  // namespace game
