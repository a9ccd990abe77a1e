#include "VehicleRaycaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace platform::vehicle {

namespace {

struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
    SolidOnly(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self_;
};

}  // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    SolidOnly hit(from, to, chassis_);
    // The default sub-simplex cast is centimetres off on large boxes: the car would jitter.
    hit.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, hit);
    if (!hit.hasHit()) return nullptr;
    result.m_hitPointInWorld = hit.m_hitPointWorld;
    result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
    result.m_distFraction = hit.m_closestHitFraction;
    // The vehicle only needs "something was hit"; it treats the ground as fixed either way.
    return const_cast<btCollisionObject*>(hit.m_collisionObject);
}

}  // namespace platform::vehicle
