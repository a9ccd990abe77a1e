#pragma once

#include <vector>

#include "ShapeCollider.h"

namespace platform::physics {

// A static triangle mesh (level geometry): every three indices name one triangle's vertices.
class MeshCollider : public ShapeCollider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;

    static void describe(Schema<MeshCollider>& s);

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
};

}  // namespace platform::physics
