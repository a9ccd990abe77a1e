/*
 * Drives a simulated car over a flat floor and checks what its controller reports and where its
 * body ends up. The fixture hands the physics world to the runtime, so running frames advances
 * both; a typical test settles the car first, then sets throttle, steer and brake and runs frames.
 * These inputs stay as set until something changes them, which is why tests that drive twice brake
 * to a stand in between. The determinism test leaves the fixture aside and builds two worlds of
 * its own to compare them byte by byte.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/WheelPoses.h"
#include "platform/vehicle/CarController.h"

namespace {

using namespace platform::vehicle;
using platform::SceneObject;
using platform::input::Key;

// Heading about +y, radians: 0 along +z, positive towards +x.
float heading(const SceneObject& o) {
    const glm::vec3 f = o.transform().forward();
    // The angle jumps from pi to -pi when facing -z, so differences between headings go through
    // std::remainder. A forward of (1, 0, 0) gives pi / 2.
    return std::atan2(f.x, f.z);
}

// Stores one tag per enter call, so the length of the list shows whether an entry was reported
// more than once.
struct EnterLog : platform::Component {
    std::vector<std::string> tags;
    void onTriggerEnter(platform::Collider& other) override {
        tags.push_back(other.object().tag());
    }
};

// A car dropped onto a flat static floor (top at y = 0) with scripted keys; one physics step
// per frame.
class CarTest : public ::testing::Test {
protected:
    CarTest() {
        rt.addSystem(world);
        SceneObject& g = rt.createObject("Ground");
        g.transform().localPosition = {0, -0.5f, 0};
        // 1 thick and centred at -0.5, which puts the top at 0; there are 1000 units of floor on
        // each side of the start.
        g.addComponent<platform::physics::BoxCollider>().size = {2000, 1, 2000};
        carObject.transform().localPosition = {0, 1.5f, 0};
        carObject.setTag("Player");
    }
    void frames(int n) { rt.runFrames(n); }
    // Settled on its wheels.
    void settle() { frames(180); }
    // Sets all three inputs, so an omitted steer or brake goes back to 0. They keep acting after
    // the return. Time is turned into frames at 60 per second and truncated: 1.5 s is 90 frames.
    void drive(float throttle, float seconds, float steer = 0, float brake = 0) {
        car.throttle = throttle;
        car.steer = steer;
        car.brake = brake;
        frames(static_cast<int>(seconds * 60));
    }
    bool allGrounded() const {
        for (int i = 0; i < CarController::kWheels; ++i)
            if (!car.isGrounded(i)) return false;
        return true;
    }

    // The initialisers run in this order, ahead of the constructor body: the world and the input
    // need rt, and the car needs its object. The car therefore exists before the floor is made.
    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    platform::input::ScriptedInput keys;
    platform::input::Input input{rt, keys};
    SceneObject& carObject = rt.createObject("Car");
    CarController& car = carObject.addComponent<CarController>();
};

TEST_F(CarTest, SettlesOnItsWheelsAndStaysStill) {
    settle();
    ASSERT_TRUE(allGrounded());
    // Rest height: connection depth + rest length - sag (g / 4k per wheel) + wheel radius.
    const float expected = -car.wheelConnection(0).y + CarController::kRestLength -
                           9.81f / (4 * CarController::kStiffness) + CarController::kWheelRadius;
    const glm::vec3 rest = carObject.transform().position();
    EXPECT_NEAR(rest.y, expected, 0.02f);
    // Tracks the extremes over 300 frames rather than comparing two end points, so a bounce that
    // happens to end at the start height still shows.
    float lowest = rest.y, highest = rest.y;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        lowest = std::min(lowest, carObject.transform().position().y);
        highest = std::max(highest, carObject.transform().position().y);
    }
    EXPECT_LT(highest - lowest, 1e-3f);  // no bounce
    const glm::vec3 p = carObject.transform().position();
    EXPECT_LT(glm::length(glm::vec2(p.x - rest.x, p.z - rest.z)), 1e-3f);  // no creep
    EXPECT_EQ(car.gear(), 1);
    EXPECT_NEAR(car.revs(), CarController::kIdleRpm, 1.0f);
}

// The two rates differ where the car does not take the one it is given: zero and NaN are to ride
// on kStiffness.
struct SpringCase {
    const char* name;
    float set;      // suspensionStiffness
    float springs;  // what the car rides on
};
class Springs : public CarTest, public ::testing::WithParamInterface<SpringCase> {};

// Softer springs sag further under the same car; a rate of nothing falls back to the kit's own.
TEST_P(Springs, SetHowLowTheCarSitsAtRest) {
    car.suspensionStiffness = GetParam().set;
    settle();
    ASSERT_TRUE(allGrounded());
    // The mass cancels out of the sag: 9.81 / (4 * 16) is about 0.153 and 9.81 / (4 * 60) about
    // 0.041. The gap of 0.11 is well over the tolerance of 0.02, so the soft and firm cases cannot
    // pass for each other.
    const float expected = -car.wheelConnection(0).y + CarController::kRestLength -
                           9.81f / (4 * GetParam().springs) + CarController::kWheelRadius;
    EXPECT_NEAR(carObject.transform().position().y, expected, 0.02f);
}
// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Springs,
                         ::testing::Values(SpringCase{"Soft", 16, 16}, SpringCase{"Firm", 60, 60},
                                           SpringCase{"Zero", 0, CarController::kStiffness},
                                           SpringCase{"NotANumber", NAN,
                                                      CarController::kStiffness}),
                         [](const auto& info) { return std::string(info.param.name); });

// Flat out from a standstill the tyres spin: the more they grip, the further the car gets. Three
// cars side by side, alike but for their tyres.
TEST_F(CarTest, TyreGripSetsHowHardTheCarPullsAway) {
    std::vector<CarController*> cars{&car};
    // 10 units apart, so that the cars pull away without touching each other.
    for (float x : {10.0f, 20.0f}) {
        SceneObject& o = rt.createObject("Car" + std::to_string(cars.size()));
        o.transform().localPosition = {x, 1.5f, 0};
        cars.push_back(&o.addComponent<CarController>());
    }
    const float grips[] = {0.5f, 1.0f, 2.0f};
    // Grips rise with the index, and the comparisons at the end rely on that order.
    for (size_t i = 0; i < cars.size(); ++i) cars[i]->tyreGrip = grips[i];
    settle();
    // Start points are taken after settling, so the drop onto the wheels does not count as
    // distance.
    std::vector<glm::vec3> from;
    for (CarController* c : cars) {
        from.push_back(c->object().transform().position());
        c->throttle = 1;
    }
    frames(90);
    std::vector<float> covered;
    for (size_t i = 0; i < cars.size(); ++i)
        covered.push_back(glm::distance(cars[i]->object().transform().position(), from[i]));
    // Asks for a clear gap, not just an order: if the middle car covers 20, the one with less grip
    // must stay under 18.
    EXPECT_LT(covered[0], covered[1] * 0.9f);
    EXPECT_LT(covered[1], covered[2] * 0.9f);
}

TEST_F(CarTest, FullThrottleAcceleratesShiftsUpAndStaysBelowMaxSpeed) {
    settle();
    std::vector<int> gears;
    for (int i = 0; i < 300; ++i) {
        // 1/60 s comes to exactly one frame, so gear and revs are checked after each step.
        drive(1, 1.0f / 60);
        // Keeps changes only: 1, 1, 2, 2, 3 is stored as 1, 2, 3.
        if (gears.empty() || gears.back() != car.gear()) gears.push_back(car.gear());
        ASSERT_LE(car.revs(), CarController::kRedLineRpm);
        ASSERT_GE(car.revs(), CarController::kIdleRpm);
    }
    EXPECT_GT(car.speedKmh(), 60);
    EXPECT_LT(car.speedKmh(), car.maxSpeed);
    EXPECT_TRUE(allGrounded());
    EXPECT_GT(carObject.transform().position().z, 50);  // forward is +z
    // Without at least one shift the loop below would have nothing to compare.
    ASSERT_GE(gears.size(), 2u);
    // Each entry must be one above the last, which rules out both skipped gears and shifts down.
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] + 1);
}

TEST_F(CarTest, TopSpeedIsCapped) {
    car.maxSpeed = 50;
    settle();
    drive(1, 10);
    // The band has two sides: the car must reach the cap as well as respect it.
    EXPECT_NEAR(car.speedKmh(), 50, 3);
}

TEST_F(CarTest, BrakeAndStopMotorSlowTheCar) {
    struct Case {
        const char* name;
        bool stopMotor;  // else brake
        float seconds;
        float maxShareLeft;  // of the speed before
    };
    // The brake has to take nearly everything, leaving under 1%, while a stopped motor only has to
    // let the car lose more than 2% in the same 3 seconds.
    for (const Case c : {Case{"brake", false, 3, 0.01f}, Case{"stop motor", true, 3, 0.98f}}) {
        settle();
        drive(1, 3);
        const float before = car.speedKmh();
        // The limits are shares of this speed, so they mean little unless the car is really
        // moving.
        ASSERT_GT(before, 50) << c.name;
        if (c.stopMotor) {
            car.StopMotor();
            // Full throttle is held on purpose: the car must slow down in spite of it.
            drive(1, c.seconds);  // the pedal no longer matters
        } else {
            drive(0, c.seconds, 0, 1);
        }
        EXPECT_LT(std::abs(car.speedKmh()), before * c.maxShareLeft) << c.name;
        if (c.stopMotor) {
            EXPECT_LT(car.revs(), CarController::kIdleRpm) << c.name;
        }
        EXPECT_TRUE(allGrounded()) << c.name;
        // The cases share one car, so the motor is switched on again and the car is braked to a
        // stand before the next one.
        car.StartMotor();
        drive(0, 8, 0, 1);  // stand still before the next case
    }
}

TEST_F(CarTest, SteeringSignGivesTurnDirection) {
    settle();
    for (float steer : {1.0f, -1.0f}) {
        const float before = heading(carObject);
        drive(0.4f, 2, steer);
        float turned = heading(carObject) - before;
        // Wraps the difference into -pi..pi: from 3.0 to -3.0 is -6.0 as a plain difference but a
        // turn of about 0.28.
        turned = std::remainder(turned, 2 * 3.14159265f);
        // Multiplying by the steer sign lets one check serve both directions; 0.3 radians is about
        // 17 degrees.
        EXPECT_GT(turned * steer, 0.3f) << "steer " << steer;
        // The front wheels turn about the vertical against the rear ones, into the curve.
        const glm::vec3 frontAxle = car.wheelPose(0).rotation * glm::vec3(1, 0, 0);
        // A wheel's spin is about its own axle and leaves this direction alone, so only steering
        // separates the two axles. The y of the cross product is the sine of the angle between
        // them when both are level: above 0.1 means about 6 degrees or more.
        const glm::vec3 rearAxle = car.wheelPose(2).rotation * glm::vec3(1, 0, 0);
        EXPECT_GT(glm::cross(rearAxle, frontAxle).y * steer, 0.1f) << "steer " << steer;
        drive(0, 5, 0, 1);
    }
}

TEST_F(CarTest, KeyboardDrivesBrakesAndReverses) {
    car.useInput = true;
    settle();
    // Held for as many frames as are run next, so W has ended when S goes down.
    keys.hold(Key::W, 180);
    frames(180);
    EXPECT_GT(car.speedKmh(), 30);
    keys.hold(Key::S, 600);
    // The peak is kept because the brake value at the end of the loop need not be the highest one.
    float peakBrake = 0;
    int frame = 0;
    // The frame limit ends the loop if the car fails to stop, and the checks below then fail
    // instead of the test hanging.
    while (car.speedKmh() > 0.5f && frame++ < 600) {
        frames(1);
        peakBrake = std::max(peakBrake, car.brake);
    }
    EXPECT_GT(peakBrake, 0.9f);  // it braked rather than reversed while rolling forward
    // S is still held from before: the same key that braked now reverses.
    frames(120);
    EXPECT_LT(car.speedKmh(), -3);  // then backs up
    EXPECT_EQ(car.gear(), -1);
    keys.hold(Key::D, 60);
    // Half of the hold, so D is still down when steer is read.
    frames(30);
    EXPECT_GT(car.steer, 0);
}

// Gas while rolling backwards brakes first and then drives forward, and the other way round;
// it never pushes the car on the way it was already rolling.
TEST_F(CarTest, APedalAgainstTheRollBrakesBeforeChangingDirection) {
    settle();
    // Negative throttle is reverse.
    drive(-1, 3);
    const float reversing = car.speedKmh();
    ASSERT_LT(reversing, -10);
    EXPECT_GT(reversing, -32) << "reverse is slow";
    car.throttle = 1;
    // Speeds are negative here, so the minimum is the fastest backwards roll seen.
    float slowest = reversing;
    for (int f = 0; f < 300 && car.speedKmh() < 5; ++f) {
        frames(1);
        slowest = std::min(slowest, car.speedKmh());
    }
    // Leaves 1.5 km/h of slack: from -20 the speed may dip to -21.5 but no further.
    EXPECT_GE(slowest, reversing - 1.5f) << "gas never speeds up the backwards roll";
    EXPECT_GT(car.speedKmh(), 5);
    EXPECT_EQ(car.gear(), 1);

    // The mirrored case starts from whatever forward speed the first half reached, and now the
    // maximum must not grow.
    const float forward = car.speedKmh();
    car.throttle = -1;
    float fastest = forward;
    for (int f = 0; f < 300 && car.speedKmh() > -3; ++f) {
        frames(1);
        fastest = std::max(fastest, car.speedKmh());
    }
    EXPECT_LE(fastest, forward + 1.5f);
    EXPECT_LT(car.speedKmh(), -3);
    EXPECT_EQ(car.gear(), -1);
}

TEST_F(CarTest, WheelsSpinWithTheRoadAndSitBesideTheChassis) {
    settle();
    const glm::quat before = car.wheelPose(2).rotation;
    drive(0.3f, 0.2f);
    const glm::quat after = car.wheelPose(2).rotation;
    // A dot product of 1 or -1 means the same rotation, since q and -q turn alike; hence the
    // absolute value. 0.9999 stands for a turn of about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(before, after)), 0.9999f);
    for (int i = 0; i < CarController::kWheels; ++i) {
        // Undoes the chassis position and rotation, so the wheel can be compared with its
        // connection point in the car's own axes. Sideways and lengthwise it must match; in height
        // it moves with the suspension.
        const glm::vec3 local = glm::inverse(carObject.transform().rotation()) *
                                (car.wheelPose(i).position - carObject.transform().position());
        const glm::vec3 c = car.wheelConnection(i);
        EXPECT_NEAR(local.x, c.x, 1e-3f) << i;
        EXPECT_NEAR(local.z, c.z, 1e-3f) << i;
        EXPECT_LT(local.y, c.y) << i;  // hangs below its connection
    }
}

// What the car's wheels are drawn from: this frame's poses, none while nothing drives them.
TEST_F(CarTest, PublishesItsWheelPosesEveryFrameWhileItDrives) {
    // The test does not add this component itself; it has to be there once the car has its
    // controller.
    const auto* wheels = carObject.getComponent<platform::WheelPoses>();
    ASSERT_NE(wheels, nullptr);
    settle();
    drive(0.5f, 0.5f, 0.4f);
    ASSERT_TRUE(wheels->poses);
    for (int i = 0; i < CarController::kWheels; ++i) {
        const platform::WheelPose published = (*wheels->poses)[static_cast<size_t>(i)];
        // Compared exactly, not within a tolerance: the published poses must be this frame's, and
        // those of an earlier frame would differ while the car moves.
        EXPECT_EQ(published.position, car.wheelPose(i).position) << i;
        EXPECT_EQ(published.rotation, car.wheelPose(i).rotation) << i;
    }
    EXPECT_EQ(wheels->chassis, car.chassis());

    car.setEnabled(false);
    // Checked with no frame in between, so disabling has to clear the poses at once. The loss of
    // the body further down is given a frame to be noticed.
    EXPECT_FALSE(wheels->poses) << "a car that stopped driving hangs its wheels at rest";
    car.setEnabled(true);
    frames(1);
    EXPECT_TRUE(wheels->poses);
    rt.destroy(*carObject.getComponent<platform::physics::Rigidbody>());
    frames(1);
    EXPECT_FALSE(wheels->poses) << "without its chassis body";
}

TEST_F(CarTest, EngineSoundFollowsRevsUpToTheMaximum) {
    platform::audio::NullAudio backend;
    platform::audio::Audio audio(rt, backend);
    audio.addClip(platform::audio::AudioClip({"sounds/engine"}, 1.0f));
    auto& sound = carObject.addComponent<platform::audio::AudioSource>();
    sound.clip = {"sounds/engine"};
    sound.loop = true;
    sound.play();
    car.engineSound = &sound;
    car.maxMotorSoundVolume = 0.6f;
    settle();
    // Taken after settling, as the level that the revs have to raise.
    const float idle = sound.volume;
    EXPECT_GT(idle, 0);
    drive(1, 1.5f);
    EXPECT_GT(sound.volume, idle);
    EXPECT_LE(sound.volume, 0.6f);
    EXPECT_GT(car.motorPitch(), car.minMotorPitch);
    ASSERT_FALSE(backend.plays().empty());
    // A voice without a pitch reads as 0 here and so falls short of the motor's pitch.
    EXPECT_NEAR(backend.pitchOf(backend.plays().back().voice).value_or(0), car.motorPitch(), 0.05f)
        << "the voice plays at the revs' pitch";
    car.StopMotor();
    drive(0, 1);
    EXPECT_EQ(sound.volume, 0);
}

TEST_F(CarTest, TriggerOnTheRoadKeepsWheelsOnTheGroundAndReportsTheEnter) {
    SceneObject& gate = rt.createObject("Gate");
    gate.setTag("Checkpoint");
    gate.transform().localPosition = {0, 5, 40};
    auto& box = gate.addComponent<platform::physics::BoxCollider>();
    // Centred at (0, 5, 40), the box covers z from 36 to 44 and starts at floor level, so the
    // wheels pass right through it.
    box.size = {12, 10, 8};
    box.isTrigger = true;
    auto& log = gate.addComponent<EnterLog>();
    settle();
    const float restY = carObject.transform().position().y;
    car.throttle = 0.6f;
    int insideFrames = 0;
    for (int i = 0; i < 600 && carObject.transform().position().z < 60; ++i) {
        frames(1);
        // 4 is half the box's depth, so this holds while the car's centre is between its faces.
        if (std::abs(carObject.transform().position().z - 40) < 4) {
            ++insideFrames;
            ASSERT_TRUE(allGrounded()) << "frame " << i;
            ASSERT_NEAR(carObject.transform().position().y, restY, 0.15f) << "frame " << i;
        }
    }
    // Guards the checks in the loop, which would pass unseen if the car did not get to the gate.
    EXPECT_GT(insideFrames, 5);
    // Exactly one entry: the car is reported once for the whole pass.
    EXPECT_EQ(log.tags, std::vector<std::string>{"Player"});
}

TEST_F(CarTest, SetUprightPutsATurnedOverCarBackOnItsWheelsWhereItLies) {
    // A low trigger round the spot: the ground is the floor under it, not its top.
    SceneObject& gate = rt.createObject("Gate");
    gate.transform().localPosition = {5, 0.75f, 5};
    auto& box = gate.addComponent<platform::physics::BoxCollider>();
    // Reaches from 0 to 1.5. Taking its top for the ground would put the car 1.5 too high and
    // break the upper limit on the drop below.
    box.size = {12, 1.5f, 12};
    box.isTrigger = true;
    // Only the level part of forward counts: (0, -0.5, -1) leaves -z, a heading of pi, and (0, 1,
    // 0) leaves nothing, so the heading is 0.
    const struct {
        const char* how;
        glm::vec3 tilt;  // degrees
        glm::vec3 forward;
        float heading;
    } cases[] = {
        {"on its roof", {0, 30, 180}, {1, 0, 0}, glm::half_pi<float>()},
        {"on its side", {0, 0, 90}, {0, -0.5f, -1}, glm::pi<float>()},
        {"nose down", {90, 0, 0}, {0, 1, 0}, 0},  // no level heading asked for: +z
    };
    for (const auto& c : cases) {
        carObject.transform().setPosition({5, 2.5f, 5});
        carObject.transform().setLocalEulerAngles(c.tilt);
        frames(150);
        // Read after the fall, because the car may slide or roll away from where it was let go.
        const glm::vec3 lies = carObject.transform().position();
        // The case needs a car that is really over: an up direction with y below 0.5 leans more
        // than 60 degrees.
        ASSERT_LT((carObject.transform().rotation() * glm::vec3(0, 1, 0)).y, 0.5f) << c.how;

        car.setUpright(c.forward);
        const glm::vec3 dropped = carObject.transform().position();
        // Above ride height, so the car comes down onto its wheels instead of starting inside the
        // floor.
        EXPECT_GT(dropped.y, car.rideHeight()) << c.how;
        EXPECT_LT(dropped.y, car.rideHeight() + 0.5f) << c.how << ": just over the floor";
        const auto& body = *carObject.getComponent<platform::physics::Rigidbody>();
        // Two lengths add up to 0 only if both are 0, so neither drift nor spin is left from the
        // fall.
        EXPECT_EQ(glm::length(body.velocity()) + glm::length(body.angularVelocity()), 0) << c.how;
        frames(90);
        EXPECT_TRUE(allGrounded()) << c.how;
        const glm::vec3 stands = carObject.transform().position();
        EXPECT_LT(glm::distance(glm::vec2(stands.x, stands.z), glm::vec2(lies.x, lies.z)), 0.3f)
            << c.how;
        // The remainder makes pi and -pi count as the same heading, which the second case needs.
        EXPECT_NEAR(std::remainder(heading(carObject) - c.heading, glm::two_pi<float>()), 0, 0.02f)
            << c.how;
    }
}

TEST_F(CarTest, LosingTheChassisBodyMidDriveIsSafe) {
    settle();
    car.throttle = 1;
    frames(30);
    // The controller stays in place with its throttle still at 1, and has to get through the next
    // 30 frames without a body.
    rt.destroy(*carObject.getComponent<platform::physics::Rigidbody>());
    frames(30);
    EXPECT_FALSE(car.isGrounded(0));
    EXPECT_EQ(car.wheelPose(0).position, glm::vec3(0));
}

// One fresh world driven by the same script; the chassis path.
std::vector<glm::vec3> scriptedRun() {
    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    rt.addSystem(world);
    SceneObject& g = rt.createObject("Ground");
    g.transform().localPosition = {0, -0.5f, 0};
    g.addComponent<platform::physics::BoxCollider>().size = {2000, 1, 2000};
    SceneObject& o = rt.createObject("Car");
    o.transform().localPosition = {0, 1.5f, 0};
    auto& car = o.addComponent<CarController>();
    std::vector<glm::vec3> path;
    for (int i = 0; i < 600; ++i) {
        // Changes the inputs along the way so that more of the simulation takes part: full
        // throttle for 300 frames, then 0.2, a steering sweep that repeats about every 314 frames,
        // and full brake from frame 501.
        car.throttle = i < 300 ? 1.0f : 0.2f;
        car.steer = std::sin(static_cast<float>(i) * 0.02f);
        car.brake = i > 500 ? 1.0f : 0.0f;
        rt.runFrames(1);
        path.push_back(o.transform().position());
    }
    return path;
}

TEST(CarDeterminism, IdenticalRunsGiveBitIdenticalPaths) {
    const auto a = scriptedRun();
    const auto b = scriptedRun();
    ASSERT_EQ(a.size(), b.size());
    // Compares bytes, so even the smallest rounding difference fails, and the ASSERT stops at the
    // first frame that differs.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(glm::vec3)), 0) << "frame " << i;
}

// Not a check: prints the rate for one car so a slowdown shows in the log.
TEST_F(CarTest, StepsPerSecondForOneCar) {
    settle();
    car.throttle = 1;
    car.steer = 0.3f;
    const int steps = 6000;
    const auto start = std::chrono::steady_clock::now();
    // Steps the world directly, so the rest of a runtime frame is not part of the measured time.
    for (int i = 0; i < steps; ++i) world.step();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("one car: %.0f physics steps per second\n", steps / s);
    // Also stored as a property in the test report, so the rate can be read without searching the
    // printed log.
    RecordProperty("stepsPerSecond", static_cast<int>(steps / s));
}

}  // namespace
