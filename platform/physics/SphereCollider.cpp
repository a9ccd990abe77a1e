/*
 * Supplies the shared collider code with a Bullet sphere and adds its radius to the described
 * fields.
 */
#include "SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.base<ShapeCollider>().field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(std::shared_ptr<void>&) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0)) {
        Log::error("SphereCollider on " + object().path() + ": radius must be positive");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(radius);
}

}  // namespace platform::physics
