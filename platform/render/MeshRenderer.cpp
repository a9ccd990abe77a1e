/*
 * Ties a mesh component's fields to their scene names and replaces its material list, counting
 * each replacement so that a reader can compare one number instead of the strings.
 */
#include "MeshRenderer.h"

#include <utility>

namespace platform::render {

const std::vector<std::string>& meshKindNames() {
    static const std::vector<std::string> names = {"box",   "cylinder", "sphere",
                                                   "plane", "collider", "vehicle"};
    return names;
}

void MeshRenderer::describe(Schema<MeshRenderer>& s) {
    s.field("mesh", &MeshRenderer::mesh, meshKindNames())
        .field("size", &MeshRenderer::size)
        .field("materials", &MeshRenderer::materials_)
        .field("castShadow", &MeshRenderer::castShadow)
        .field("model", &MeshRenderer::model);
}

void MeshRenderer::setSharedMaterials(std::vector<std::string> list) {
    materials_ = std::move(list);
    // Counts even when the new list equals the old one, so a changed version does not prove
    // changed names.
    ++version_;
}

void MeshRenderer::setMaterials(std::vector<std::string> list) {
    materials_ = std::move(list);
    ++version_;
}

}  // namespace platform::render
