#pragma once

#include <vector>

#include "ShapeCollider.h"

namespace platform::physics {

// A static triangle mesh (level geometry): every three indices name one triangle's vertices.
// A ribbon (the track) gives `across`, the points of each row of its vertices, and no indices:
// its triangles join each row to the next.
class MeshCollider : public ShapeCollider {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    int across = 0;

    static void describe(Schema<MeshCollider>& s);

    // The indices, or the ribbon's.
    std::vector<int> triangleIndices() const;

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
};

}  // namespace platform::physics
