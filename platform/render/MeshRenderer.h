#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::render {

// What a renderer draws. Collider takes its shape from the HeightfieldCollider or MeshCollider
// on the same object, so terrain and track are drawn exactly as they collide. Vehicle is the
// vehicle model `model` around a chassis of `size`, standing on its wheels at rest: a car that
// is not driven (a wreck, a showroom). New kinds go last: scenes store the names.
enum class MeshKind { Box, Cylinder, Sphere, Plane, Collider, Vehicle };

// Scene names of the mesh kinds, in the enum's order.
const std::vector<std::string>& meshKindNames();

// A mesh drawn with a list of materials (names in the material library); slot N of the mesh
// uses materials[N]. A vehicle (a car, or the Vehicle kind) has four slots: 0 base, 1 paint and
// the optional 2 windows and 3 tyres ("glass" and "tyre" when the list is shorter). The model
// only: the drawing backend reads it each frame.
class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    glm::vec3 size{1.0f};  // the primitive's extent before the object's scale
    bool castShadow = true;
    // Which vehicle model a car or the Vehicle kind draws as (0..3); other meshes ignore it.
    int model = 0;

    static void describe(Schema<MeshRenderer>& s);

    // Materials are names, so the shared list and the renderer's own copies are one list; the
    // game still says which one it means.
    const std::vector<std::string>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::string> list);
    const std::vector<std::string>& materials() const { return materials_; }
    void setMaterials(std::vector<std::string> list);

    // Bumped on every assignment of the list, so a backend can notice changes cheaply.
    uint64_t version() const { return version_; }

private:
    std::vector<std::string> materials_;
    uint64_t version_ = 0;
};

}  // namespace platform::render
