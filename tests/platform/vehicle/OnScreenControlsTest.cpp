#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/KitSettings.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/registerVehicleComponents.h"

namespace {

using namespace platform::vehicle;

// No physics: the car stands still and only its inputs are looked at.
struct OnScreenControlsTest : ::testing::Test {
    OnScreenControlsTest() { controls.car = &car; }
    ~OnScreenControlsTest() override { KitSettings::get() = KitSettings{}; }

    platform::Runtime rt;
    platform::input::ScriptedInput backend;
    platform::input::Input input{rt, backend};
    platform::SceneObject& o = rt.createObject("Car");
    CarController& car = o.addComponent<CarController>();
    OnScreenControls& controls = o.addComponent<OnScreenControls>();
};

TEST_F(OnScreenControlsTest, SteeringFollowsTheChosenWidget) {
    struct Case {
        SteeringMode mode;
        float wheel;
        bool left, right;
        float expected;
    };
    const Case cases[] = {
        {SteeringMode::Wheel, 0.5f, false, true, 0.5f},     // buttons ignored
        {SteeringMode::Wheel, -3.0f, false, false, -1.0f},  // clamped
        {SteeringMode::Buttons, 0.5f, false, true, 1.0f},   // wheel ignored
        {SteeringMode::Buttons, 0, true, false, -1.0f},
        {SteeringMode::Buttons, 0, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        KitSettings::get().steering = c.mode;
        input.setAxis("SteerWheel", c.wheel);
        input.setButton("SteerLeft", c.left);
        input.setButton("SteerRight", c.right);
        rt.runFrames(2);
        EXPECT_FLOAT_EQ(car.steer, c.expected)
            << (c.mode == SteeringMode::Wheel ? "wheel " : "buttons ") << c.wheel << c.left
            << c.right;
    }
}

TEST_F(OnScreenControlsTest, GasAndBrakeButtons) {
    input.setButton("Gas", true);
    rt.runFrames(2);
    EXPECT_EQ(car.throttle, 1);
    input.setButton("Gas", false);
    input.setButton("Brake", true);
    rt.runFrames(2);
    EXPECT_EQ(car.throttle, -1);  // standing still: reverse
    EXPECT_EQ(car.brake, 0);
}

TEST(VehicleRegistry, ComponentsAreNameable) {
    registerVehicleComponents();
    auto& r = platform::ComponentRegistry::instance();
    for (const char* name : {"CarController", "FollowCamera", "OnScreenControls"})
        EXPECT_NE(r.find(name), nullptr) << name;
    const auto* car = r.find("CarController");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->field("maxMotorSoundVolume"), nullptr);
    EXPECT_NE(car->op("StopMotor"), nullptr);
}

}  // namespace
