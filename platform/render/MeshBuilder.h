#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "MeshRenderer.h"

namespace platform::render {

// One corner of a drawn triangle. Texture coordinates are in metres (the renderer scales them
// per pattern); the colour multiplies the material's, so one mesh can carry lamps and hubs.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec3 color{1.0f};
};

// Triangles ready to upload: every three indices name one triangle.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    // Adds `other` moved by `transform` (normals by its rotation part).
    void append(const MeshData& other, const glm::mat4& transform);
};

// Builds the meshes the renderers draw, on the CPU, so the GL and the null renderer agree on
// what a frame holds. Primitives are centred on the object; the cylinder stands along y.
class MeshBuilder {
public:
    static constexpr int kRoundSegments = 20;

    static MeshData box(glm::vec3 size);
    static MeshData cylinder(glm::vec3 size, int segments = kRoundSegments);
    static MeshData sphere(glm::vec3 size, int rings = 10, int segments = kRoundSegments);
    // Flat, facing up, size.x by size.z.
    static MeshData plane(glm::vec3 size);
    // A primitive kind; Collider gives an empty mesh (its shape comes from the collider).
    static MeshData primitive(MeshKind kind, glm::vec3 size);

    // Sample (c, r) at (c * spacing, height, r * spacing); an empty mesh when the heights do not
    // fill the grid. Steep faces get a darker tint, so slopes read without shadows.
    static MeshData heightfield(int columns, int rows, float spacing,
                                const std::vector<float>& heights);
    // Smooth-shaded triangles. A ribbon of `across` points per row (the track: a shoulder at
    // each end, at least four points) gets texture coordinates across it (the shoulders
    // 0..0.125 and 0.875..1, the points between by their place from edge to edge) and along
    // it (metres), so the road's pattern follows the road; anything else is mapped from above.
    // Bad indices give an empty mesh.
    static MeshData triangles(const std::vector<glm::vec3>& vertices,
                              const std::vector<int>& indices, int across = 0);

    // Eight corners, bottom face first (-x-z, +x-z, +x+z, -x+z), then the top face the same way;
    // each face flat shaded. Lets parts taper, slope and lean.
    static void addHexahedron(MeshData& mesh, const std::array<glm::vec3, 8>& corners,
                              glm::vec3 color = glm::vec3(1.0f));
    static void addBox(MeshData& mesh, glm::vec3 centre, glm::vec3 size,
                       glm::vec3 color = glm::vec3(1.0f));
    // A closed cylinder around the x axis (wheels, lamps, bars).
    static void addCylinderX(MeshData& mesh, glm::vec3 centre, float radius, float width,
                             glm::vec3 color = glm::vec3(1.0f), int segments = kRoundSegments);
};

}  // namespace platform::render
