/*
 * Drives a Bullet raycast vehicle from throttle, steer and brake. onEnable finds or adds the
 * chassis parts; onUpdate builds the vehicle once its body is in the world, gathers the inputs,
 * lets the tape see or replace them, and turns them into wheel forces that take effect when the
 * world steps the registered Action. onLateUpdate then publishes the wheel poses. The vehicle
 * keeps a raw pointer to the Rigidbody's Bullet body, so ensureVehicle rebuilds it when that body
 * changes.
 */
#include "CarController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "VehicleRaycaster.h"
#include "platform/input/Input.h"
#include "platform/physics/BulletConvert.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace platform::vehicle {

using physics::BoxCollider;
using physics::PhysicsWorld;
using physics::Rigidbody;

namespace {

constexpr std::array<float, 5> kGearRatios{3.5f, 2.2f, 1.5f, 1.1f, 0.85f};
constexpr float kReverseRatio = 3.2f;
constexpr float kFinalDrive = 3.7f;
// The gap between the two shift points keeps an upshift from undoing itself: leaving first at 5800
// rpm lands in second at 5800 * 2.2 / 3.5, about 3646, well above 2200.
constexpr float kUpshiftRpm = 5800.0f;
constexpr float kDownshiftRpm = 2200.0f;
constexpr float kShiftPause = 0.4f;     // seconds between shifts, so a shift cannot bounce back
constexpr float kCoastBrake = 1.0f;     // engine braking when off the gas
constexpr float kStandstillKmh = 1.0f;  // below this, off the gas holds the car still
constexpr float kMaxReverseKmh = 30.0f;
constexpr float kPi = 3.14159265358979f;
constexpr float kRightingDrop = 0.3f;  // metres over its ride height: the springs take it softly

// Forward gears count from 1, so first reads index 0. Gear 0 would read out of range; drive steps
// between -1 and 1 without passing through it.
float gearRatio(int gear) {
    return gear < 0 ? kReverseRatio : kGearRatios[static_cast<size_t>(gear - 1)];
}

// Engine revs for a road speed in a gear, before idle and the red line.
float gearedRpm(float speedKmh, int gear) {
    // Metres per second over the wheel's circumference gives turns per second, then per minute.
    // The sign is dropped, so reversing gives positive revs too.
    const float wheelRpm = std::abs(speedKmh) / 3.6f / (2 * kPi * CarController::kWheelRadius) * 60;
    return wheelRpm * gearRatio(gear) * kFinalDrive;
}

// A non-finite input counts as no input; std::clamp alone would let NaN through to the wheel
// forces.
float clampInput(float v, float lo) {
    return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f;
}

}  // namespace

// Steps the vehicle only while its chassis is still the body it was built on: the world's next
// step may come before onUpdate notices that the Rigidbody was removed or destroyed.
class CarController::Action : public btActionInterface {
public:
    explicit Action(CarController& car) : car_(car) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (car_.chassisValid()) car_.vehicle_->updateAction(world, step);
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    CarController& car_;
};

void CarController::describe(Schema<CarController>& s) {
    // throttle, steer, brake and tape are not in the schema: they are run-time state.
    s.field("mass", &CarController::mass)
        .field("maxMotorTorque", &CarController::maxMotorTorque)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("maxSpeed", &CarController::maxSpeed)
        .field("maxBrakeForce", &CarController::maxBrakeForce)
        .field("maxMotorSoundVolume", &CarController::maxMotorSoundVolume)
        .field("minMotorPitch", &CarController::minMotorPitch)
        .field("maxMotorPitch", &CarController::maxMotorPitch)
        .field("allWheelDrive", &CarController::allWheelDrive)
        .field("useInput", &CarController::useInput)
        .field("suspensionStiffness", &CarController::suspensionStiffness)
        .field("tyreGrip", &CarController::tyreGrip)
        .field("chassisSize", &CarController::chassisSize)
        .field("engineSound", &CarController::engineSound)
        .op("StopMotor", &CarController::StopMotor)
        .op("StartMotor", &CarController::StartMotor);
}

CarController::CarController() = default;

CarController::~CarController() {
    dropVehicle();
}

int CarController::gearCount() {
    return static_cast<int>(kGearRatios.size());
}

glm::vec3 CarController::chassis() const {
    return box_ ? box_->size : chassisSize;
}

glm::vec3 CarController::wheelConnection(int wheel) const {
    return WheelPoses::connection(chassis(), wheel);
}

void CarController::onEnable() {
    // The negated test catches NaN as well as zero and negative mass; infinity needs the second
    // check.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::warning("CarController on " + object().path() + ": mass must be positive; using 1000");
        mass = 1000;
    }
    SceneObject& o = object();
    box_ = o.getComponent<BoxCollider>();
    if (!box_) {
        auto& b = o.addComponent<BoxCollider>();
        b.size = chassisSize;
        box_ = &b;
    }
    body_ = o.getComponent<Rigidbody>();
    if (!body_) body_ = &o.addComponent<Rigidbody>();
    body_->setMass(mass);
    wheels_ = o.getComponent<WheelPoses>();
    if (!wheels_) wheels_ = &o.addComponent<WheelPoses>();
    // No vehicle is built at this point, so this publishes the chassis size and clears the poses.
    // Building waits for onUpdate, when the body may have entered the world.
    publishWheels();
    world_ = PhysicsWorld::current();
    if (!world_)
        Log::warning("CarController on " + o.path() + ": no physics world; the car stays put");
}

void CarController::onDisable() {
    // Dropping first makes chassisValid false, so the publish that follows clears the poses
    // instead of leaving the last ones standing.
    dropVehicle();
    publishWheels();
}

void CarController::onLateUpdate() {
    publishWheels();
}

void CarController::publishWheels() {
    if (!wheels_) return;
    wheels_->chassis = chassis();
    if (!chassisValid()) {
        wheels_->poses.reset();
        return;
    }
    std::array<WheelPose, kWheels> poses;
    for (int i = 0; i < kWheels; ++i) poses[static_cast<size_t>(i)] = wheelPose(i);
    wheels_->poses = poses;
}

// True while the vehicle still sits on the Rigidbody's present Bullet body and that body is in the
// world, which its broadphase handle shows. The vehicle's own pointer is only compared, not
// followed, as it may point to a body already gone.
bool CarController::chassisValid() const {
    btRigidBody* chassis = body_ ? body_->bulletBody() : nullptr;
    return vehicle_ && chassis && vehicle_->getRigidBody() == chassis &&
           chassis->getBroadphaseHandle();
}

void CarController::dropVehicle() {
    // The world holds a raw pointer to the action, so it is taken out before it is freed. The rest
    // goes from user to used: the action steps the vehicle, and the vehicle casts through the
    // raycaster.
    if (action_ && world_) world_->bulletWorld().removeAction(action_.get());
    action_.reset();
    vehicle_.reset();
    raycaster_.reset();
}

// Returns whether there is a vehicle to drive. It runs at each update and tries again until the
// world and the body are ready; a rebuild reads the stiffness and grip fields afresh.
bool CarController::ensureVehicle() {
    btRigidBody* chassis = body_ ? body_->bulletBody() : nullptr;
    // The body may have been rebuilt or left the world since the vehicle was made.
    if (vehicle_ && (!world_ || !chassisValid())) dropVehicle();
    if (vehicle_) return true;
    if (!world_ || !chassis || !chassis->getBroadphaseHandle()) return false;

    chassis->setDamping(0.05f, 0.3f);
    // A sleeping body is not simulated, so a parked car could ignore its pedals.
    chassis->setActivationState(DISABLE_DEACTIVATION);

    btRaycastVehicle::btVehicleTuning tuning;
    // A spring or grip of nothing (or not a number) would drop the car through its wheels.
    const float stiffness = suspensionStiffness > 0 && std::isfinite(suspensionStiffness)
                                ? suspensionStiffness
                                : kStiffness;
    tuning.m_suspensionStiffness = stiffness;
    // Both dampers are fractions of critical damping, 2 * sqrt(stiffness): 0.3 while the spring
    // compresses, 0.5 while it extends. Stiffness 30 gives about 3.29 and 5.48.
    tuning.m_suspensionCompression = 0.3f * 2 * std::sqrt(stiffness);
    tuning.m_suspensionDamping = 0.5f * 2 * std::sqrt(stiffness);
    tuning.m_maxSuspensionTravelCm = 30;
    tuning.m_frictionSlip = tyreGrip > 0 && std::isfinite(tyreGrip) ? tyreGrip : 2.0f;
    tuning.m_maxSuspensionForce = 50000;

    btDiscreteDynamicsWorld& bw = world_->bulletWorld();
    raycaster_ = std::make_unique<VehicleRaycaster>(bw, chassis);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    // Right, up and forward are x, y and z. Bullet takes the sign of the speed from the forward
    // axis, and the gear logic depends on that sign.
    vehicle_->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0);
    const btVector3 axle(-1, 0, 0);
    // Adding wheels in index order makes Bullet's wheel numbers match those of wheelConnection,
    // wheelPose and isGrounded.
    for (int i = 0; i < kWheels; ++i) {
        btWheelInfo& w = vehicle_->addWheel(physics::toBt(wheelConnection(i)), down, axle,
                                            kRestLength, kWheelRadius, tuning, i < 2);
        // A low value applies the sideways tyre force closer to the height of the centre of mass,
        // so cornering tips the car less.
        w.m_rollInfluence = 0.1f;
    }
    action_ = std::make_unique<Action>(*this);
    bw.addAction(action_.get());
    return true;
}

float CarController::rideHeight() const {
    // Adds up the way down from the chassis origin: to the connection point (its local y,
    // negated), along the spring, then the wheel's radius. Only wheel 0 is measured.
    return -wheelConnection(0).y + kRestLength + kWheelRadius;
}

void CarController::setUpright(const glm::vec3& forward) {
    Transform& t = object().transform();
    glm::vec3 at = t.position();
    float ground = at.y - rideHeight();  // over nothing: as if it stood where it is
    // From above its middle down through its own chassis: a car on its side is taller than
    // it rides, and a trigger (a checkpoint, a coin) is not the ground.
    if (world_)
        if (auto hit = world_->raycast(at + glm::vec3(0, 1.5f, 0), {0, -1, 0}, 50.0f,
                                       physics::QueryTriggers::Ignore, body_.get()))
            ground = hit->point.y;
    // With no ground found, the ride height cancels out and the car ends 0.3 above where it was.
    at.y = ground + rideHeight() + kRightingDrop;

    // Without y only the heading is left. A nearly vertical `forward` falls back to the car's own
    // heading, and if that is vertical too, to yaw 0. Yaw is measured from +z, so (1, 0, 0) gives
    // 90 degrees.
    glm::vec3 level{forward.x, 0, forward.z};
    if (glm::length(level) < 1e-3f) level = {t.forward().x, 0, t.forward().z};
    const float yaw = glm::length(level) < 1e-3f ? 0.0f : std::atan2(level.x, level.z);
    t.setPosition(at);
    t.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    if (body_) {
        // Otherwise the car would carry the motion of its tumble into the new pose.
        body_->setVelocity(glm::vec3(0.0f));
        body_->setAngularVelocity(glm::vec3(0.0f));
    }
}

void CarController::StopMotor() {
    // Only the flag changes here; at the next update drive takes the gas as 0 and lets the revs
    // fall towards 0.
    motorOn_ = false;
}
void CarController::StartMotor() {
    motorOn_ = true;
}

float CarController::speedKmh() const {
    return vehicle_ ? static_cast<float>(vehicle_->getCurrentSpeedKmHour()) : 0.0f;
}

float CarController::motorPitch() const {
    // Halfway between idle and red line, 3650 rpm, gives t = 0.5 and, with the default pitches,
    // 0.8 + 1.2 * 0.5 = 1.4. Revs below idle keep the lowest pitch.
    const float t = std::clamp((rpm_ - kIdleRpm) / (kRedLineRpm - kIdleRpm), 0.0f, 1.0f);
    return minMotorPitch + (maxMotorPitch - minMotorPitch) * t;
}

bool CarController::isGrounded(int wheel) const {
    if (!chassisValid() || wheel < 0 || wheel >= kWheels) return false;
    return vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

WheelPose CarController::wheelPose(int wheel) const {
    if (!chassisValid() || wheel < 0 || wheel >= kWheels) return {};
    btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    // Bullet's transform update also clears the wheel's contact: reading a pose must not make
    // the car look airborne until the next step.
    const bool contact = info.m_raycastInfo.m_isInContact;
    // Passing false uses the body's simulated transform rather than the interpolated one of its
    // motion state.
    vehicle_->updateWheelTransform(wheel, false);
    info.m_raycastInfo.m_isInContact = contact;
    const btTransform& t = info.m_worldTransform;
    return {physics::toGlm(t.getOrigin()), physics::toGlm(t.getRotation())};
}

// Overwrites all three inputs, so values set by code do not last while useInput is on. Vertical at
// -0.6 gives brake 0.6 at 40 km/h, but throttle -0.6 at 0.5 km/h.
void CarController::readInput() {
    input::Input& in = input::Input::current();
    const float v = clampInput(in.axis("Vertical"), -1);
    steer = clampInput(in.axis("Horizontal"), -1);
    // Down while still rolling forward brakes; once (nearly) stopped it reverses.
    if (v < 0 && speedKmh() > kStandstillKmh) {
        throttle = 0;
        brake = -v;
    } else {
        throttle = v;
        brake = 0;
    }
}

// Needs a built vehicle, which onUpdate ensures first. The gear is settled before revs and force
// because both use its ratio. Inputs are clamped again here, since code or the tape may have set
// them.
void CarController::drive(float dt) {
    const float speed = speedKmh();
    const float gas = motorOn_ ? clampInput(throttle, -1) : 0.0f;
    const float stop = clampInput(brake, 0);

    if (gas < 0 && speed < kStandstillKmh) gear_ = -1;
    if (gas > 0 && gear_ < 0 && speed > -kStandstillKmh) gear_ = 1;
    shiftCooldown_ = std::max(0.0f, shiftCooldown_ - dt);
    // Forward gears move one step at a time, at least 0.4 s apart. The choice goes by the road
    // speed's revs, not by rpm_, which lags behind and also rises with the gas.
    if (gear_ > 0 && shiftCooldown_ == 0) {
        const float rpm = gearedRpm(speed, gear_);
        if (rpm > kUpshiftRpm && gear_ < gearCount()) {
            ++gear_;
            shiftCooldown_ = kShiftPause;
        } else if (rpm < kDownshiftRpm && gear_ > 1) {
            --gear_;
            shiftCooldown_ = kShiftPause;
        }
    }
    // Revs follow the wheels; off the wheels' pace (pulling away) the clutch lets them rise.
    const float target =
        std::clamp(std::max(gearedRpm(speed, gear_), kIdleRpm + std::abs(gas) * 2000.0f), kIdleRpm,
                   kRedLineRpm);
    // The share of the gap closed in this frame. The exponential makes the result independent of
    // frame rate: for a steady target, 0.1 s closes about 63% in one step or in ten.
    const float follow = 1.0f - std::exp(-10.0f * dt);
    rpm_ = motorOn_ ? rpm_ + (target - rpm_) * follow : rpm_ + (0 - rpm_) * follow;

    // The pedal against the way the car rolls brakes it until it (nearly) stops; only then does
    // the gear change direction.
    const bool against = (gas > 0 && gear_ < 0 && speed < -kStandstillKmh) ||
                         (gas < 0 && gear_ > 0 && speed > kStandstillKmh);
    float force = 0;
    const bool overSpeed =
        gear_ < 0 ? speed <= -std::min(maxSpeed, kMaxReverseKmh) : speed >= maxSpeed;
    if (gas != 0 && !overSpeed && !against) {
        const int driven = allWheelDrive ? 4 : 2;
        // Engine torque goes through both ratios, becomes a push at the tyre's radius and is
        // shared by the driven wheels. Full gas in first at 400 N·m with four driven: 400 * 3.5 *
        // 3.7 / 4 = 1295 N·m a wheel, before dividing by the radius.
        force = gas * std::max(maxMotorTorque, 0.0f) * gearRatio(gear_) * kFinalDrive /
                kWheelRadius / static_cast<float>(driven);
        if (gear_ < 0) force = -std::abs(force);
    }
    // The stronger of the brake pedal and the opposing gas counts; they do not add up.
    float wheelBrake =
        std::max(stop, against ? std::abs(gas) : 0.0f) * std::max(maxBrakeForce, 0.0f);
    // With maxBrakeForce 60, a car with no pedal pressed gets 1 per wheel while rolling and 60
    // below 1 km/h, which keeps it from creeping down a slope. A stopped motor counts as no gas.
    if (wheelBrake == 0 && gas == 0)
        wheelBrake = std::abs(speed) < kStandstillKmh ? maxBrakeForce : kCoastBrake;

    const float steerRad = clampInput(steer, -1) * maxSteerAngle * kPi / 180.0f;
    for (int i = 0; i < kWheels; ++i) {
        const bool front = i < 2;
        const bool drivenWheel = allWheelDrive || !front;
        // Bullet keeps these values per wheel until they are set again, so undriven and rear
        // wheels get explicit zeros. Any brake pedal also cuts the drive, so the two do not work
        // against each other.
        vehicle_->applyEngineForce(drivenWheel && stop == 0 ? force : 0.0f, i);
        vehicle_->setBrake(wheelBrake, i);
        vehicle_->setSteeringValue(front ? steerRad : 0.0f, i);
    }
}

void CarController::onUpdate() {
    if (!ensureVehicle()) return;
    btRigidBody& chassis = *vehicle_->getRigidBody();
    if (chassis.getActivationState() != DISABLE_DEACTIVATION)
        chassis.setActivationState(DISABLE_DEACTIVATION);
    if (useInput) readInput();
    // After the input is read and before drive, so the tape sees the frame's final inputs and
    // whatever it replaces is what the car drives with.
    if (tape) tape->onInputs(*this);
    drive(object().runtime()->time().deltaTime());
    if (engineSound) {
        // Volume scales from zero revs, while pitch starts to rise at idle: 800 rpm gives about
        // 0.12 of the full volume at the lowest pitch.
        const float t = std::clamp(rpm_ / kRedLineRpm, 0.0f, 1.0f);
        engineSound->volume = std::clamp(maxMotorSoundVolume, 0.0f, 1.0f) * (motorOn_ ? t : 0.0f);
        engineSound->pitch = motorPitch();
    }
}

}  // namespace platform::vehicle
