#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;

namespace platform::physics {

class PhysicsWorld;
class Rigidbody;

// What every collider of the seam shares. A collider joins the current PhysicsWorld while it is
// enabled; its fields are read when it joins, so change them before enabling (or re-enable).
// On an object with a Rigidbody the first non-trigger collider is the body's shape; without
// one the collider is static. A trigger never pushes: it reports enters to both objects.
// A trigger whose object or an ancestor has a Rigidbody rides with it (a moving trigger): it
// also meets static triggers, never the body it rides on. The object's scale is not applied.
class ShapeCollider : public platform::Collider {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape from the object, in the object's frame

    static void describe(Schema<ShapeCollider>& s);

    ShapeCollider();
    ~ShapeCollider() override;
    void onEnable() override;
    void onDisable() override;

    // The ghost, static object or body that carries the shape in Bullet; null until the collider
    // is in a world, or when its fields describe no valid shape.
    btCollisionObject* collisionObject() const;

protected:
    // The shape in its own frame; null (after logging why) when the fields are unusable.
    // `keepAlive` holds whatever the shape points into (heights, triangles).
    virtual std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) = 0;
    // Where the shape's own origin sits relative to the object, beside `center`.
    virtual glm::vec3 shapeOffset() const { return glm::vec3(0.0f); }
    // True for a collider its own component moves (without a body): it is placed as a
    // kinematic object that follows the object each step.
    virtual bool followsItsObject() const { return false; }
    PhysicsWorld* world() const { return world_.get(); }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    enum class Mode { None, Static, Moving, Trigger, MovingTrigger, Body };

    btCollisionShape* shape();  // built on first use
    glm::vec3 offset() const { return center + shapeOffset(); }

    // Declared before the shapes: destroyed after them.
    std::shared_ptr<void> shapeData_;
    std::unique_ptr<btCollisionShape> core_;
    std::unique_ptr<btCompoundShape> shifted_;      // core_ moved by offset(), for bodies
    std::unique_ptr<btCollisionObject> ownObject_;  // static object or ghost
    bool shapeBuilt_ = false;
    Mode mode_ = Mode::None;
    Rigidbody* body_ = nullptr;           // the body this collider shapes
    Rigidbody* carrier_ = nullptr;        // the body a moving trigger rides on
    std::vector<ShapeCollider*> inside_;  // a trigger's current overlaps, in pair order
    // What a following collider was last placed from: its offset, then the local pose of its
    // object and each ancestor. Most triggers stand still, and a chain that is bit for bit the
    // same need not be walked through matrices again.
    struct PlacedFrom {
        const SceneObject* object;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<PlacedFrom> placedFrom_;
    glm::vec3 placedPosition_{0.0f};  // the object's world position when it last moved
    // What changed since the collider was placed last (recorded now): nothing, only the
    // object's own turn or scale, or anything that moves it.
    enum class Since { Unchanged, Turned, Moved };
    Since sincePlaced(const glm::vec3& offset);
    Ref<PhysicsWorld> world_;
};

}  // namespace platform::physics
