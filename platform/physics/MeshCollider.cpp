/*
 * Turns vertex and index lists into a static Bullet triangle mesh. buildShape checks the ribbon
 * width, takes its triangles from triangleIndices, checks them, and only then copies the corners
 * into a btTriangleMesh. A failed check logs the reason and yields no shape.
 */
#include "MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "BulletConvert.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void MeshCollider::describe(Schema<MeshCollider>& s) {
    s.base<ShapeCollider>()
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices)
        .field("across", &MeshCollider::across);
}

std::vector<int> MeshCollider::triangleIndices() const {
    // Explicit indices win over `across`. With neither, the result is empty and buildShape refuses
    // it.
    if (across < 2 || !indices.empty()) return indices;
    std::vector<int> ribbon;
    const int rows = static_cast<int>(vertices.size()) / across;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < across; ++c) {
            // With across = 3, the first cell has a = 0, b = 1, e = 3, f = 4 and gives triangles
            // (0, 3, 1) and (1, 3, 4), both wound the same way.
            const int a = r * across + c, b = a + 1, e = a + across, f = e + 1;  // e, f: next row
            ribbon.insert(ribbon.end(), {a, e, b, b, e, f});
        }
    return ribbon;
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(std::shared_ptr<void>& keepAlive) {
    const std::string where = "MeshCollider on " + object().path() + ": ";
    // Zero means no ribbon; 1 and negative values are refused before the cast and the remainder.
    if (across != 0 && (across < 2 || vertices.size() % static_cast<size_t>(across) != 0)) {
        Log::error(where + "has " + std::to_string(vertices.size()) + " vertices, not rows of " +
                   std::to_string(across));
        return nullptr;
    }
    const std::vector<int> indices = triangleIndices();
    if (indices.empty() || indices.size() % 3 != 0) {
        Log::error(where + "needs a whole number of triangles, got " +
                   std::to_string(indices.size()) + " indices");
        return nullptr;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
            Log::error(where + "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                       ") names no vertex");
            return nullptr;
        }
    auto mesh = std::make_shared<btTriangleMesh>();
    for (size_t i = 0; i < indices.size(); i += 3)
        mesh->addTriangle(toBt(vertices[indices[i]]), toBt(vertices[indices[i + 1]]),
                          toBt(vertices[indices[i + 2]]));
    // The Bullet shape only points at the triangle data, so keepAlive must hold the mesh for as
    // long as the shape lives.
    keepAlive = mesh;
    return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}

}  // namespace platform::physics
