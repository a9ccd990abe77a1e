#pragma once

#include "ShapeCollider.h"

namespace platform::physics {

// Upright (along the object's y axis); height is end to end, caps included.
class CapsuleCollider : public ShapeCollider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    static void describe(Schema<CapsuleCollider>& s);

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
};

}  // namespace platform::physics
