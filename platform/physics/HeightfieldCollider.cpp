/*
 * Turns a grid of height samples into a Bullet terrain shape. buildShape() checks the grid, copies
 * the samples and records their lowest and highest values, which shapeOffset() then uses, so the
 * offset is meaningful after a successful build.
 */
#include "HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void HeightfieldCollider::describe(Schema<HeightfieldCollider>& s) {
    s.base<ShapeCollider>()
        .field("columns", &HeightfieldCollider::columns)
        .field("rows", &HeightfieldCollider::rows)
        .field("spacing", &HeightfieldCollider::spacing)
        .field("heights", &HeightfieldCollider::heights);
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::buildShape(
    std::shared_ptr<void>& keepAlive) {
    const std::string where = "HeightfieldCollider on " + object().path() + ": ";
    if (columns < 2 || rows < 2 || !(spacing > 0)) {
        Log::error(where + "needs at least 2 by 2 samples and a positive spacing");
        return nullptr;
    }
    // Widened before multiplying, so large grids do not overflow int.
    if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
        Log::error(where + "has " + std::to_string(heights.size()) + " heights for " +
                   std::to_string(columns) + " by " + std::to_string(rows) + " samples");
        return nullptr;
    }
    // A NaN would make the minimum and maximum below meaningless.
    if (!std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); })) {
        Log::error(where + "has a height that is not a finite number");
        return nullptr;
    }
    // Bullet reads the samples in place for as long as the shape lives.
    auto data = std::make_shared<std::vector<float>>(heights);
    // The caller holds a copy, so later edits to heights do not reach the live shape.
    keepAlive = data;
    auto [lo, hi] = std::minmax_element(data->begin(), data->end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    // The 1 makes y the up axis.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(columns, rows, data->data(),
                                                             minHeight_, maxHeight_, 1, false);
    // Samples lie one unit apart, so x and z are stretched by spacing while heights stay as given.
    shape->setLocalScaling(btVector3(spacing, 1.0f, spacing));
    return shape;
}

// Bullet centres the terrain on its bounding box; this offset puts the first sample back at x and
// z zero. With 5 columns at spacing 2, x is 4; heights from 1 to 3 give y 2.
glm::vec3 HeightfieldCollider::shapeOffset() const {
    return {(columns - 1) * spacing * 0.5f, (minHeight_ + maxHeight_) * 0.5f,
            (rows - 1) * spacing * 0.5f};
}

}  // namespace platform::physics
