#include "ShapeCollider.h"

#include <cstring>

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

bool ShapeCollider::placedAsBefore(const glm::vec3& offset) {
    std::vector<PlacedFrom>& seen = placedFrom_;
    bool same = true;
    size_t i = 0;
    auto note = [&](const PlacedFrom& link) {
        if (i < seen.size() && std::memcmp(&seen[i], &link, sizeof link) == 0) {
            ++i;
            return;
        }
        same = false;
        if (i < seen.size())
            seen[i] = link;
        else
            seen.push_back(link);
        ++i;
    };
    note({nullptr, offset, glm::quat(1, 0, 0, 0), glm::vec3(1.0f)});
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        const Transform& t = o->transform();
        note({o, t.localPosition, t.localRotation, t.localScale});
    }
    if (i != seen.size()) {
        seen.resize(i);
        same = false;
    }
    return same;
}

}  // namespace platform::physics
