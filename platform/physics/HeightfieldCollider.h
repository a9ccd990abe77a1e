#pragma once

#include <vector>

#include "ShapeCollider.h"

namespace platform::physics {

// Terrain from a grid of heights: `columns` samples along x, `rows` along z, row after row
// (heights[row * columns + column]), `spacing` metres apart. Sample (0, 0) lies at the object's
// position and every height is relative to it. Static (or kinematic with a Rigidbody).
class HeightfieldCollider : public ShapeCollider {
public:
    int columns = 0;
    int rows = 0;
    float spacing = 1.0f;
    std::vector<float> heights;

    static void describe(Schema<HeightfieldCollider>& s);

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
    glm::vec3 shapeOffset() const override;

private:
    // Bullet centres the shape between its lowest and highest sample.
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
};

}  // namespace platform::physics
