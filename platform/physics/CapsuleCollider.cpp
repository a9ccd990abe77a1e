#include "CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.base<ShapeCollider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(std::shared_ptr<void>&) {
    if (!(radius > 0) || !(height >= 0)) {
        Log::error("CapsuleCollider on " + object().path() +
                   ": radius and height must be positive");
        return nullptr;
    }
    // A height below the diameter gives a sphere, as the caps alone are that tall.
    return std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
}

}  // namespace platform::physics
