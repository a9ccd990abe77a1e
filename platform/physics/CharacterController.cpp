/*
 * Moves an upright capsule through the physics world by sweeping it and sliding along what it
 * hits. buildShape() makes two equal capsules, one handed to the caller and one kept for sweeps. A
 * move runs up to four sweeps, probes downwards for ground, and then writes the result to the
 * object's transform and to the collision object. The ground flags therefore describe the position
 * reached by the last completed move.
 */
#include "CharacterController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "BulletConvert.h"
#include "PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

namespace {

// Solid things only: not the character itself, not triggers, not what is being destroyed.
struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
    SweepHit(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self) {}

    // A null user pointer excludes the object; a set one is read as a ShapeCollider, so solid
    // objects in the world must store that type there.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        const auto* c = static_cast<const ShapeCollider*>(o->getUserPointer());
        return c && !c->isDestroyed();
    }

    const btCollisionObject* self;
};

}  // namespace

void CharacterController::describe(Schema<CharacterController>& s) {
    s.base<ShapeCollider>()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("slopeLimit", &CharacterController::slopeLimit);
}

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

std::unique_ptr<btCollisionShape> CharacterController::buildShape(std::shared_ptr<void>&) {
    if (!(radius > 0) || !(height >= 0) || !(skinWidth >= 0)) {
        Log::error("CharacterController on " + object().path() +
                   ": radius, height and skin width must be positive");
        return nullptr;
    }
    // The straight part without the caps: height 2 and radius 0.5 leave 1. Below the diameter it
    // is 0, which is a sphere.
    const float cylinder = std::max(0.0f, height - 2 * radius);
    sweepShape_ = std::make_unique<btCapsuleShape>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

void CharacterController::move(const glm::vec3& displacement) {
    Transform& t = object().transform();
    PhysicsWorld* w = world();
    // One infinite or NaN component makes the sum non-finite. The move is dropped and the ground
    // flags keep their values.
    if (!std::isfinite(displacement.x + displacement.y + displacement.z)) {
        Log::warning("CharacterController on " + object().path() + ": displacement not finite");
        return;
    }
    if (w) w->reconcile();
    // With no world or no shape there is nothing to collide with, so the full displacement applies
    // and the character counts as airborne.
    if (!w || !sweepShape_) {
        t.setPosition(t.position() + displacement);
        grounded_ = below_ = false;
        return;
    }
    btCollisionWorld& bw = w->bulletWorld();
    const btCollisionObject* self = collisionObject();
    const btQuaternion upright = btQuaternion::getIdentity();
    auto sweep = [&](const glm::vec3& from, const glm::vec3& to) {
        SweepHit hit(toBt(from), toBt(to), self);
        bw.convexSweepTest(sweepShape_.get(), btTransform(upright, toBt(from)),
                           btTransform(upright, toBt(to)), hit);
        return hit;
    };

    // From here pos is the capsule's centre, not the object's position; center is taken off again
    // at the end.
    glm::vec3 pos = t.position() + center;
    glm::vec3 remaining = displacement;
    bool hitBelow = false;
    // Each contact takes away the part of the move that runs into it; a corner needs two.
    for (int i = 0; i < 4; ++i) {
        const float len = glm::length(remaining);
        // Also keeps the division by len below away from zero. A zero displacement ends here, yet
        // the ground probe still runs.
        if (len < 1e-6f) break;
        SweepHit hit = sweep(pos, pos + remaining);
        if (!hit.hasHit()) {
            pos += remaining;
            break;
        }
        const glm::vec3 dir = remaining / len;
        // A hit at fraction 0.5 of a move of length 1 with skin 0.02 travels 0.48. Inside the skin
        // the result is 0, so the character is not pushed backwards.
        const float travel = std::max(0.0f, hit.m_closestHitFraction * len - skinWidth);
        pos += dir * travel;
        const glm::vec3 n = glm::normalize(toGlm(hit.m_hitNormalWorld));
        hitBelow = hitBelow || n.y > 0.01f;
        remaining = dir * (len - travel);
        // Removes the part heading into the surface: (0.6, -0.8, 0) against a floor normal (0, 1,
        // 0) leaves (0.6, 0, 0). The min keeps motion that already leads away.
        remaining -= n * std::min(0.0f, glm::dot(remaining, n));
    }
    // The ground is what lies within two skins below, however the move ended.
    const float minUp = std::cos(glm::radians(slopeLimit));
    SweepHit below = sweep(pos, pos - glm::vec3(0, 2 * skinWidth + 1e-3f, 0));
    // The normal's y is the cosine of the slope, so a limit of 45 degrees needs about 0.707 or
    // more.
    grounded_ = below.hasHit() && glm::normalize(toGlm(below.m_hitNormalWorld)).y >= minUp;
    below_ = hitBelow || below.hasHit();

    t.setPosition(pos - center);
    if (btCollisionObject* o = collisionObject()) {
        o->setWorldTransform(btTransform(upright, toBt(pos)));
        // Refreshes the broadphase box at once, so sweeps made before the next simulation step
        // find the character in its new place.
        bw.updateSingleAabb(o);
    }
}

}  // namespace platform::physics
