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

ShapeCollider::Since ShapeCollider::sincePlaced(const glm::vec3& offset) {
    std::vector<PlacedFrom>& seen = placedFrom_;
    // Index 0 is the offset, 1 the object's own pose, then its holders'.
    size_t i = 0, changed = 0, firstChanged = SIZE_MAX;
    bool ownPositionChanged = false;
    auto note = [&](const PlacedFrom& link) {
        if (i < seen.size() && std::memcmp(&seen[i], &link, sizeof link) == 0) {
            ++i;
            return;
        }
        ++changed;
        firstChanged = std::min(firstChanged, i);
        if (i < seen.size()) {
            if (i == 1)
                ownPositionChanged =
                    seen[i].object != link.object ||
                    std::memcmp(&seen[i].position, &link.position, sizeof link.position) != 0;
            seen[i] = link;
        } else {
            seen.push_back(link);
            ownPositionChanged = true;
        }
        ++i;
    };
    note({nullptr, offset, glm::quat(1, 0, 0, 0), glm::vec3(1.0f)});
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        const Transform& t = o->transform();
        note({o, t.localPosition, t.localRotation, t.localScale});
    }
    if (i != seen.size()) {
        seen.resize(i);
        return Since::Moved;
    }
    if (changed == 0) return Since::Unchanged;
    // The world position is the holders' matrices applied to the own local position alone, so a
    // turn (or scale) of the object itself leaves it as it was, bit for bit.
    return changed == 1 && firstChanged == 1 && !ownPositionChanged ? Since::Turned : Since::Moved;
}

}  // namespace platform::physics
