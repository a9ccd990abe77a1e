#pragma once

#include <cstdint>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/MeshBuilder.h"

namespace platform::render::gl {

// A mesh on the GPU (vertex array, vertices, indices) and the sphere that bounds it.
class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void upload(const MeshData& mesh);
    void draw() const;
    uint32_t triangles() const { return count_ / 3; }
    bool empty() const { return count_ == 0; }
    glm::vec3 centre() const { return centre_; }
    float radius() const { return radius_; }

    // Binds the Vertex layout to the bound vertex array (shared with the effect batches).
    static void describeVertexLayout();

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    glm::vec3 centre_{0.0f};
    float radius_ = 0;
};

}  // namespace platform::render::gl
