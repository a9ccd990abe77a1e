#include "LevelVehicles.h"

#include "game/state/Keys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VehicleModel.h"
#include "platform/runtime/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace game {

// Vehicle N of the garage is drawn as model N.
static_assert(state::kVehicleCount == platform::render::VehicleModel::kModels);

namespace {

// The trigger round the car stands this far out of the chassis on every side, so it meets a
// crash volume before the body does.
constexpr float kSensorMargin = 0.05f;

}  // namespace

void LevelVehicles::describe(platform::Schema<LevelVehicles>& s) {
    s.field("Vehicles", &LevelVehicles::Vehicles);
}

int LevelVehicles::chosenVehicle() {
    const int id = state::read(state::kCarId);
    if (id <= 0 || id >= state::kVehicleCount) return 0;
    return state::isOwned(id) ? id : 0;
}

void LevelVehicles::fit(platform::SceneObject& car, int vehicle) const {
    if (Vehicles.empty()) return;
    if (vehicle < 0 || static_cast<size_t>(vehicle) >= Vehicles.size()) vehicle = 0;
    const VehicleHandling& v = Vehicles[static_cast<size_t>(vehicle)];
    if (auto* c = car.getComponent<platform::vehicle::CarController>()) {
        c->mass = v.mass;
        c->maxMotorTorque = v.maxMotorTorque;
        c->maxSteerAngle = v.maxSteerAngle;
        c->maxSpeed = v.maxSpeed;
        c->maxBrakeForce = v.maxBrakeForce;
        c->allWheelDrive = v.allWheelDrive;
        c->suspensionStiffness = v.suspensionStiffness;
        c->tyreGrip = v.tyreGrip;
        c->chassisSize = v.chassisSize;
    }
    // The body is built with the vehicle's mass, as a scene that gave it would build it.
    if (auto* body = car.getComponent<platform::physics::Rigidbody>()) body->setMass(v.mass);
    if (auto* box = car.getComponent<platform::physics::BoxCollider>()) box->size = v.chassisSize;
    if (auto* r = car.getComponent<platform::render::MeshRenderer>()) {
        r->model = vehicle;
        r->size = v.chassisSize;
    }
    for (size_t i = 0; i < car.childCount(); ++i) {
        platform::SceneObject& child = *car.child(i);
        auto* sensor = child.getComponent<platform::physics::BoxCollider>();
        if (sensor && child.compareTag("fail")) sensor->size = v.chassisSize + 2 * kSensorMargin;
    }
}

}  // namespace game
