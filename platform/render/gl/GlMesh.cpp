/*
 * Copies a CPU mesh into GL buffers and measures a bounding sphere that the renderer culls and
 * sorts by. The vertex array records the attribute layout and index buffer during upload, so draw
 * binds nothing else. Uploading again refills the same buffers.
 */
#include "GlMesh.h"

#include <cstddef>

namespace platform::render::gl {

// Needs the GL context still current, unless nothing was ever uploaded.
GlMesh::~GlMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Each pointer captures the buffer bound to GL_ARRAY_BUFFER at that moment, so bind it first.
// Locations 0 to 3 must match the shaders' inputs.
void GlMesh::describeVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

void GlMesh::upload(const MeshData& mesh) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The bound vertex array stores this binding, so it must come after glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    describeVertexLayout();
    count_ = static_cast<GLsizei>(mesh.indices.size());

    glm::vec3 lo(0.0f), hi(0.0f);
    // Starting from a real vertex keeps the origin out of the bounds.
    if (!mesh.vertices.empty()) lo = hi = mesh.vertices[0].position;
    for (const Vertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    centre_ = (lo + hi) * 0.5f;
    // Half the box's diagonal: extents 2, 4, 4 give 6 / 2 = 3.
    radius_ = glm::length(hi - lo) * 0.5f;
}

void GlMesh::draw() const {
    if (!count_) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace platform::render::gl
