#include "MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "BulletConvert.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

void MeshCollider::describe(Schema<MeshCollider>& s) {
    s.base<ShapeCollider>()
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices);
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(std::shared_ptr<void>& keepAlive) {
    const std::string where = "MeshCollider on " + object().path() + ": ";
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
    keepAlive = mesh;
    return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}

}  // namespace platform::physics
