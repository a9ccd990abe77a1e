#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

class btRigidBody;
class btEmptyShape;

namespace platform::physics {

class PhysicsWorld;
class ShapeCollider;

// Moves its object by the simulation. Dynamic bodies write the object's position and rotation
// after every step (moving the object by hand teleports the body); kinematic bodies follow the
// object and push dynamic ones. A body on a mesh or heightfield collider is always kinematic.
class Rigidbody : public platform::Component {
public:
    static void describe(Schema<Rigidbody>& s);

    Rigidbody();
    ~Rigidbody() override;
    void onEnable() override;
    void onDisable() override;

    float mass() const { return mass_; }
    void setMass(float mass);  // > 0; others are refused with a warning
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    // Velocity lost per second: v /= 1 + drag * step each step.
    float drag() const { return drag_; }
    void setDrag(float drag);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);  // takes effect at once
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& radiansPerSecond);
    // A force acts during the next step only; an impulse changes the velocity at once.
    void addForce(const glm::vec3& force);
    void addImpulse(const glm::vec3& impulse);
    // Nothing turns it any more: contacts and torques leave its rotation as it is.
    void freezeRotation();

    btRigidBody* bulletBody() const { return body_.get(); }

private:
    friend class PhysicsWorld;

    btRigidBody& body();
    bool effectivelyKinematic() const;
    void applyMassProps();
    void reapplyMassProps();  // applyMassProps, taking the body out of the world and back
    void wake();

    float mass_ = 1.0f;
    bool kinematic_ = false;
    float drag_ = 0.0f;

    std::unique_ptr<btEmptyShape> noShape_;
    std::unique_ptr<btRigidBody> body_;
    ShapeCollider* collider_ = nullptr;
    bool inWorld_ = false;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<PhysicsWorld> world_;
};

}  // namespace platform::physics
