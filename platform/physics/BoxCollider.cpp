/*
 * Builds a Bullet box from full side lengths, or none when a side is not positive.
 */
#include "BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "BulletConvert.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.base<ShapeCollider>().field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(std::shared_ptr<void>&) {
    // Written as a negated test so that NaN is refused too.
    if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
        Log::error("BoxCollider on " + object().path() + ": size must be positive");
        return nullptr;
    }
    // Bullet takes half extents: a side of 1 becomes 0.5.
    return std::make_unique<btBoxShape>(toBt(size * 0.5f));
}

}  // namespace platform::physics
