/*
 * Checks how the on-screen widgets, the keyboard and the controller are combined into a car's
 * steering, throttle and brake. The fixture puts the car and its controls on one object above a
 * flat floor; the tests set axes and buttons by name, run some frames and read the result from the
 * car. Which steering input counts and which widgets show depends on the shared kit settings, so
 * those tests apply a scheme before the frames run. The last test looks the components up by name
 * in the registry.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/KitSettings.h"
#include "platform/vehicle/OnScreenControls.h"
#include "platform/vehicle/registerVehicleComponents.h"

namespace {

using namespace platform::vehicle;
using platform::SceneObject;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The game's steering schemes, applied to the kit the way the game does.
void applyScheme(int scheme) {
    // Scheme 0 steers by the wheel, 1 by the left and right buttons, 2 by tilt.
    KitSettings& kit = KitSettings::get();
    kit.steeringWheel = scheme == 0;
    if (scheme != 0) kit.accelerometer = scheme == 2;  // scheme 0 leaves it as it was
}

// A car on a flat floor (top at y = 0); it stands still unless a test drives it.
struct OnScreenControlsTest : ::testing::Test {
    OnScreenControlsTest() {
        rt.addSystem(world);
        SceneObject& g = rt.createObject("Ground");
        g.transform().localPosition = {0, -0.5f, 0};
        g.addComponent<platform::physics::BoxCollider>().size = {2000, 1, 2000};
        controls.car = &car;
    }
    // The kit settings are shared beyond the fixture, so a scheme left behind would reach the next
    // test.
    ~OnScreenControlsTest() override { KitSettings::get() = KitSettings{}; }

    // Directly set values are read from the next frame on.
    void settle() { rt.runFrames(2); }

    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    platform::input::ScriptedInput backend;
    platform::input::Input input{rt, backend};
    // The lambda sets the position before the two components below are added. Members are built in
    // order, so o has to stay above car and controls. The car starts above the floor and drops
    // onto it.
    SceneObject& o = [this]() -> SceneObject& {
        SceneObject& c = rt.createObject("Car");
        c.transform().localPosition = {0, 1.5f, 0};
        return c;
    }();
    CarController& car = o.addComponent<CarController>();
    OnScreenControls& controls = o.addComponent<OnScreenControls>();
};

TEST_F(OnScreenControlsTest, EachSchemeSteersByItsOwnInput) {
    struct Case {
        int scheme;
        bool tiltWasOn;  // the accelerometer option before the scheme was applied
        float wheel, tilt;
        bool left, right;
        float expected;
    };
    // The rows also feed inputs the scheme should ignore, so a mix-up shows as a wrong number.
    // Left and right together cancel to 0, and a wheel or tilt value that is not finite counts as
    // 0 instead of letting another input take over.
    const Case cases[] = {
        {0, false, 0.5f, -0.7f, false, true, 0.5f},    // the wheel; tilt and buttons ignored
        {0, true, -0.25f, 0.9f, true, false, -0.25f},  // the wheel wins over tilting left on
        {0, false, kNaN, 0.9f, false, true, 0.0f},
        {1, true, 0.5f, 0.9f, false, true, 1.0f},  // the buttons; wheel and tilt ignored
        {1, false, 0.5f, 0.9f, true, false, -1.0f},
        {1, false, 0.0f, 0.0f, true, true, 0.0f},
        {2, false, 0.5f, -0.6f, false, true, -0.6f},  // tilt; wheel and buttons ignored
        {2, true, 0.5f, kInf, true, false, 0.0f},
        {2, false, 0.5f, -kInf, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        // Has to come before the scheme, since scheme 0 leaves this option alone: with tiltWasOn
        // both options are then on and the wheel must still win. Schemes 1 and 2 overwrite it.
        KitSettings::get().accelerometer = c.tiltWasOn;
        applyScheme(c.scheme);
        input.setAxis("SteerWheel", c.wheel);
        input.setAxis("Tilt", c.tilt);
        input.setButton("SteerLeft", c.left);
        input.setButton("SteerRight", c.right);
        settle();
        EXPECT_FLOAT_EQ(car.steer, c.expected)
            << "scheme " << c.scheme << " wheel " << c.wheel << " tilt " << c.tilt << " left "
            << c.left << " right " << c.right;
    }
}

TEST_F(OnScreenControlsTest, KeyboardAndControllerAddToTheWidgetsClamped) {
    struct Case {
        int scheme;
        float onScreen;  // the wheel or tilt value; for scheme 1, 1 holds the right button
        float horizontal;
        float expected;
    };
    // The two sources are added and the sum is held to -1..1: 0.75 + 0.5 is cut to 1 and -0.75 -
    // 0.5 to -1, while 0.5 - 0.75 stays -0.25. A Horizontal value that is not a number adds
    // nothing, which leaves the wheel's 0.25.
    const Case cases[] = {
        {1, 1, 1, 1},
        {1, 1, -0.25f, 0.75f},
        {1, 0, -0.5f, -0.5f},
        {0, 0.75f, 0.5f, 1},
        {0, 0.25f, kNaN, 0.25f},
        {2, -0.75f, -0.5f, -1},
        {2, 0.5f, -0.75f, -0.25f},
    };
    for (const Case& c : cases) {
        applyScheme(c.scheme);
        // In scheme 1 the value also lands on the tilt axis, which that scheme does not read; the
        // button carries it there.
        input.setAxis(c.scheme == 0 ? "SteerWheel" : "Tilt", c.onScreen);
        input.setButton("SteerRight", c.scheme == 1 && c.onScreen > 0);
        input.setAxis("Horizontal", c.horizontal);
        settle();
        EXPECT_FLOAT_EQ(car.steer, c.expected)
            << "scheme " << c.scheme << " on screen " << c.onScreen << " keys " << c.horizontal;
    }
    // Real keys go through the same axis: held right against the left button cancels out.
    input.setAxis("Horizontal", 0);
    applyScheme(1);
    input.setButton("SteerRight", false);
    input.setButton("SteerLeft", true);
    backend.press(platform::input::Key::Right);
    // Enough frames for the held key to reach its full 1, as only that cancels the left button's
    // -1 exactly.
    rt.runFrames(60);
    EXPECT_FLOAT_EQ(car.steer, 0.0f);
}

TEST_F(OnScreenControlsTest, PedalsAndVerticalAtAStandstill) {
    car.setEnabled(false);  // parked for good: only the inputs it is given are looked at
    struct Case {
        bool gas, brake;
        float vertical;
        float throttle;
    };
    // Gas wins when both pedals are held, giving 1 and not 0. The vertical axis is added and the
    // sum held to -1..1: gas with -0.5 gives 0.5, brake with 1 gives 0, gas with 1 stays 1. The
    // car's own brake stays 0, since nothing is rolling.
    const Case cases[] = {
        {true, false, 0, 1},        {false, true, 0, -1},  // standing still: the brake reverses
        {true, true, 0, 1},         {false, false, 0.5f, 0.5f}, {false, false, -1, -1},
        {true, false, -0.5f, 0.5f}, {false, true, 1, 0},        {true, false, 1, 1},
        {false, false, kNaN, 0},
    };
    for (const Case& c : cases) {
        input.setButton("Gas", c.gas);
        input.setButton("Brake", c.brake);
        input.setAxis("Vertical", c.vertical);
        settle();
        EXPECT_FLOAT_EQ(car.throttle, c.throttle)
            << "gas " << c.gas << " brake " << c.brake << " vertical " << c.vertical;
        EXPECT_EQ(car.brake, 0) << "gas " << c.gas << " brake " << c.brake;
    }
}

TEST_F(OnScreenControlsTest, OnlyTheWidgetsOfTheSchemeShow) {
    SceneObject& wheel = rt.createObject("Wheel");
    SceneObject& buttons = rt.createObject("LeftRight");
    SceneObject& pedals = rt.createObject("Pedals");
    // Hidden at first, so the check in the loop proves that the controls switch the pedals on and
    // do not merely leave them alone.
    pedals.setActive(false);
    controls.wheelWidget = &wheel;
    controls.buttonWidgets = &buttons;
    controls.pedalWidgets = &pedals;
    struct Case {
        int scheme;
        bool tiltWasOn;
        bool wheel, buttons;
    };
    // In an order that switches every widget both ways.
    const Case cases[] = {
        {1, false, false, true}, {0, false, true, false}, {2, false, false, false},
        {0, true, true, false},  {1, true, false, true},
    };
    for (const Case& c : cases) {
        KitSettings::get().accelerometer = c.tiltWasOn;
        applyScheme(c.scheme);
        rt.runFrames(1);
        EXPECT_EQ(wheel.activeSelf(), c.wheel) << "scheme " << c.scheme;
        EXPECT_EQ(buttons.activeSelf(), c.buttons) << "scheme " << c.scheme;
        EXPECT_TRUE(pedals.activeSelf()) << "scheme " << c.scheme;
    }
    // Without a car to drive the widgets still follow the settings.
    controls.car.reset();
    applyScheme(0);
    rt.runFrames(1);
    EXPECT_TRUE(wheel.activeSelf());
    EXPECT_FALSE(buttons.activeSelf());
}

TEST_F(OnScreenControlsTest, BrakingWhileRollingForwardBrakesThenReversesByButtonOrKeys) {
    struct Case {
        const char* how;
        bool brakeButton;
        float vertical;
    };
    // Frames until the condition holds, at most `limit`.
    auto until = [&](auto condition, int limit) {
        // The condition is tested before each frame, so one that already holds costs none. It is
        // asked once more on return, so the last frame counts too.
        for (int i = 0; i < limit && !condition(); ++i) rt.runFrames(1);
        return condition();
    };
    rt.runFrames(180);  // down on its wheels
    for (const Case c : {Case{"brake button", true, 0}, Case{"vertical down", false, -1}}) {
        input.setButton("Gas", true);
        // From over 20 km/h the car is still rolling forward after the two frames of settle(), so
        // braking can be seen before the reversing starts.
        ASSERT_TRUE(until([&] { return car.speedKmh() > 20; }, 600)) << c.how;
        input.setButton("Gas", false);
        input.setButton("Brake", c.brakeButton);
        input.setAxis("Vertical", c.vertical);
        settle();
        EXPECT_EQ(car.brake, 1) << c.how;
        EXPECT_EQ(car.throttle, 0) << c.how;
        // The input is unchanged here, but its meaning turns once the car has stopped: brake 1
        // with throttle 0 becomes throttle -1 with brake 0.
        EXPECT_TRUE(until([&] { return car.speedKmh() < -1; }, 600))
            << c.how << ": stopped, then reversed";
        EXPECT_EQ(car.throttle, -1) << c.how;
        EXPECT_EQ(car.brake, 0) << c.how;
        input.setButton("Brake", false);
        input.setAxis("Vertical", 0);
        // This row ends with the car rolling backwards at over 1 km/h, and the next one should
        // start from near rest.
        ASSERT_TRUE(until([&] { return std::abs(car.speedKmh()) < 0.5f; }, 900)) << c.how;
    }
}

TEST(VehicleRegistry, ComponentsAreNameable) {
    registerVehicleComponents();
    auto& r = platform::ComponentRegistry::instance();
    for (const char* name : {"CarController", "FollowCamera", "OnScreenControls"})
        EXPECT_NE(r.find(name), nullptr) << name;
    const auto* car = r.find("CarController");
    // ASSERT and not EXPECT: the pointer is used right below, and going on with a null one would
    // crash the whole run.
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->field("maxMotorSoundVolume"), nullptr);
    EXPECT_NE(car->op("StopMotor"), nullptr);
    const auto* controls = r.find("OnScreenControls");
    ASSERT_NE(controls, nullptr);
    for (const char* f : {"wheelAxis", "tiltAxis", "wheelWidget", "buttonWidgets", "pedalWidgets"})
        EXPECT_NE(controls->field(f), nullptr) << f;
}

}  // namespace
