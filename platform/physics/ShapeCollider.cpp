#include "ShapeCollider.h"

#include <btBulletDynamicsCommon.h>

#include "PhysicsWorld.h"
#include "Rigidbody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void ShapeCollider::describe(Schema<ShapeCollider>& s) {
    s.field("isTrigger", &ShapeCollider::isTrigger).field("center", &ShapeCollider::center);
}

ShapeCollider::ShapeCollider() = default;

ShapeCollider::~ShapeCollider() {
    // An object freed without its hooks must still leave the world.
    if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

void ShapeCollider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->add(*this);
    } else {
        Log::warning("Collider on " + object().path() + " has no physics world to join");
    }
}

void ShapeCollider::onDisable() {
    if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

btCollisionObject* ShapeCollider::collisionObject() const {
    if (ownObject_) return ownObject_.get();
    if (mode_ == Mode::Body && body_) return body_->bulletBody();
    return nullptr;
}

btCollisionShape* ShapeCollider::shape() {
    if (!shapeBuilt_) {
        shapeBuilt_ = true;
        core_ = buildShape(shapeData_);
    }
    return core_.get();
}

}  // namespace platform::physics
