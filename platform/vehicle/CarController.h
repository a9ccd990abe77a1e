#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"
#include "platform/runtime/WheelPoses.h"

class btRaycastVehicle;

namespace platform::vehicle {

class VehicleRaycaster;
class CarController;

// Sees (and may replace) the inputs a car drives with each frame, whoever set them: replays
// record and play runs through it.
class InputTape {
public:
    virtual ~InputTape() = default;
    virtual void onInputs(CarController& car) = 0;
};

// A four-wheeled car on wheel rays. Its object carries the chassis: a BoxCollider and a
// Rigidbody, added on enable when missing; the physics moves the object after every step.
// Inputs come from code (throttle/steer/brake) or, with useInput, from the Vertical and
// Horizontal axes (down on Vertical brakes while rolling forward, then reverses).
// Forward is the object's +z; positive steer turns towards +x. It publishes where its wheels are
// after every frame's updates into the object's WheelPoses (added on enable when missing).
class CarController : public platform::Component {
public:
    static constexpr int kWheels =
        WheelPoses::kWheels;  // front left, front right, rear left, rear right

    float mass = 1000;              // kg; read on enable
    float maxMotorTorque = 400;     // N·m at the engine
    float maxSteerAngle = 30;       // degrees
    float maxSpeed = 160;           // km/h; drive is cut above it
    float maxBrakeForce = 60;       // per wheel, Bullet's brake units
    float maxMotorSoundVolume = 1;  // 0..1
    float minMotorPitch = 0.8f;     // engine sound pitch at idle and at the red line,
    float maxMotorPitch = 2.0f;     // for the mixer
    bool allWheelDrive = true;
    bool useInput = false;
    // Read when the car is first built on its body: spring rate per unit of the chassis' mass
    // (the dampers follow it) and the tyres' grip, Bullet's friction slip.
    float suspensionStiffness = kStiffness;
    float tyreGrip = 2.0f;
    glm::vec3 chassisSize{1.8f, 1.0f, 4.0f};  // used when the object has no BoxCollider
    Ref<platform::audio::AudioSource> engineSound;
    InputTape* tape = nullptr;  // not owned; outlives its use or is cleared first

    // -1..1 each (brake 0..1): set by code, or by the input each frame when useInput.
    float throttle = 0;
    float steer = 0;
    float brake = 0;

    static constexpr float kWheelRadius = WheelPoses::kWheelRadius;
    static constexpr float kRestLength = WheelPoses::kRestLength;
    static constexpr float kStiffness = 30.0f;
    static constexpr float kIdleRpm = 800.0f;
    static constexpr float kRedLineRpm = 6500.0f;

    static void describe(Schema<CarController>& s);

    CarController();
    ~CarController() override;
    void onEnable() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDisable() override;

    // Sets a car that has turned over back on its wheels where it lies: level, facing the level
    // part of `forward`, at rest, dropped from a little above the ground found under it.
    void setUpright(const glm::vec3& forward);
    // How high the chassis rides over flat ground with its springs at rest length.
    float rideHeight() const;

    // Cuts the drive (the car rolls out and the revs die) until StartMotor.
    void StopMotor();
    void StartMotor();
    bool motorRunning() const { return motorOn_; }

    float speedKmh() const;  // signed: negative when reversing
    float revs() const { return rpm_; }
    int gear() const { return gear_; }  // -1 reverse, 1..gearCount()
    static int gearCount();
    float motorPitch() const;
    bool isGrounded(int wheel) const;
    WheelPose wheelPose(int wheel) const;
    // Chassis-local connection point of a wheel on this car's chassis (WheelPoses::connection).
    glm::vec3 wheelConnection(int wheel) const;
    // The chassis box the wheels hang from: the BoxCollider's, else chassisSize.
    glm::vec3 chassis() const;
    btRaycastVehicle* bulletVehicle() const { return vehicle_.get(); }

private:
    class Action;

    bool chassisValid() const;
    bool ensureVehicle();
    void dropVehicle();
    void readInput();
    void drive(float dt);
    void publishWheels();

    Ref<platform::physics::Rigidbody> body_;
    Ref<platform::physics::BoxCollider> box_;
    Ref<platform::physics::PhysicsWorld> world_;
    Ref<WheelPoses> wheels_;
    std::unique_ptr<VehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::unique_ptr<Action> action_;  // what the world steps, in place of the vehicle itself
    bool motorOn_ = true;
    int gear_ = 1;
    float rpm_ = kIdleRpm;
    float shiftCooldown_ = 0;
};

}  // namespace platform::vehicle
