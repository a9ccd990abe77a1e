/*
 * Wraps one Bullet body for a scene object and keeps its mass, kind and drag valid. body() makes
 * the btRigidBody on first need and it survives disabling, while PhysicsWorld supplies its shape
 * and copies poses both ways. A change of mass or kind goes through applyMassProps with the body
 * out of the world. Velocities, forces and impulses are ignored while the body is kinematic.
 */
#include "Rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "BulletConvert.h"
#include "PhysicsWorld.h"
#include "ShapeCollider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void Rigidbody::describe(Schema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass_)
        .field("isKinematic", &Rigidbody::kinematic_)
        .field("drag", &Rigidbody::drag_);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) {
        w->add(*this);
    } else {
        Log::warning("Rigidbody on " + object().path() + " has no physics world to join");
    }
}

void Rigidbody::onDisable() {
    // Leaves the world it joined, which need not be the current one any more.
    if (PhysicsWorld* w = world_.get()) w->remove(*this);
}

btRigidBody& Rigidbody::body() {
    if (!body_) {
        noShape_ = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, noShape_.get());
        body_ = std::make_unique<btRigidBody>(info);
        // describe() exposes the fields themselves, bypassing the setters, so their values are
        // checked here. The negated comparison also catches NaN.
        if (!(mass_ > 0) || !std::isfinite(mass_)) {
            Log::warning("Rigidbody on " + object().path() + ": mass must be positive, using 1");
            mass_ = 1.0f;
        }
        if (!(drag_ >= 0) || !std::isfinite(drag_)) drag_ = 0;
        applyMassProps();
    }
    return *body_;
}

void Rigidbody::freezeRotation() {
    btRigidBody& b = body();
    // A zero factor stops torques and contacts from turning the body; spin it already has must be
    // cleared separately.
    b.setAngularFactor(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
}

bool Rigidbody::effectivelyKinematic() const {
    // Bullet does not simulate concave shapes such as triangle meshes as moving bodies, so one
    // makes the body kinematic whatever the field says.
    return kinematic_ || (collider_ && collider_->shape() && collider_->shape()->isConcave());
}

void Rigidbody::applyMassProps() {
    btRigidBody& b = *body_;
    const bool kin = effectivelyKinematic();
    btVector3 inertia(0, 0, 0);
    if (!kin) b.getCollisionShape()->calculateLocalInertia(mass_, inertia);
    b.setMassProps(kin ? 0.0f : mass_, inertia);
    b.updateInertiaTensor();
    // Read after setMassProps, which sets or clears Bullet's static flag itself according to the
    // mass.
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    if (kin) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // setActivationState would leave DISABLE_DEACTIVATION in place, so a body that was
        // kinematic needs the forced form to be able to sleep again.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
}

void Rigidbody::wake() {
    if (body_ && !effectivelyKinematic()) body_->activate(true);
}

void Rigidbody::setMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::warning("Rigidbody on " + object().path() + ": mass must be positive, kept " +
                     std::to_string(mass_));
        return;
    }
    mass_ = mass;
    reapplyMassProps();
}

void Rigidbody::reapplyMassProps() {
    // Without a body there is nothing to update; body() applies the stored values when it makes
    // one.
    if (!body_) return;
    // The group and mask depend on the kind of body, so it goes round the world again.
    if (PhysicsWorld* w = world_.get()) {
        w->removeBodyFromWorld(*this);
        applyMassProps();
        w->addBodyToWorld(*this);
    } else {
        applyMassProps();
    }
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    reapplyMassProps();
}

void Rigidbody::setDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::warning("Rigidbody on " + object().path() + ": drag must be zero or more");
        return;
    }
    // syncBeforeStep reads this at each step, so Bullet needs no update.
    drag_ = drag;
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? toGlm(body_->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (effectivelyKinematic()) return;
    body().setLinearVelocity(toBt(v));
    wake();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? toGlm(body_->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (effectivelyKinematic()) return;
    body().setAngularVelocity(toBt(w));
    wake();
}

void Rigidbody::addForce(const glm::vec3& force) {
    // Bullet clears forces after a step, so a lasting push must be added again for each one.
    if (effectivelyKinematic()) return;
    body().applyCentralForce(toBt(force));
    wake();
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
    if (effectivelyKinematic()) return;
    // Changes the velocity at once by impulse / mass: 10 on a mass of 5 adds 2 m/s.
    body().applyCentralImpulse(toBt(impulse));
    wake();
}

}  // namespace platform::physics
