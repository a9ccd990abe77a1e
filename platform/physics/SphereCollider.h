/*
 * A ball-shaped collider that adds only a radius; the base handles joining and leaving the world.
 */
#pragma once

#include "ShapeCollider.h"

namespace platform::physics {

class SphereCollider : public ShapeCollider {
public:
    float radius = 0.5f;

    static void describe(Schema<SphereCollider>& s);

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
};

}  // namespace platform::physics
