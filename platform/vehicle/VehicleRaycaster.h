#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionObject;
class btDynamicsWorld;

namespace platform::vehicle {

// Wheel rays that pass through triggers and the car's own chassis. Bullet's default caster
// reports a trigger (or any object that is not a responsive rigid body) as "no ground", so a
// car in a checkpoint would drop onto its chassis.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis)
        : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

}  // namespace platform::vehicle
