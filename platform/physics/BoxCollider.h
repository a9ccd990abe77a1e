/*
 * Declares a box collider whose one setting, its size, is described to a schema and shapes the
 * Bullet box.
 */
#pragma once

#include "ShapeCollider.h"

namespace platform::physics {

class BoxCollider : public ShapeCollider {
public:
    glm::vec3 size{1.0f};  // full extents

    static void describe(Schema<BoxCollider>& s);

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
};

}  // namespace platform::physics
