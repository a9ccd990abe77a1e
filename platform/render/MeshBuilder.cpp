/*
 * Builds triangle meshes in memory: boxes, cylinders, spheres, planes, height grids and level
 * geometry from raw triangles. Builders add vertices first, then indices counted from where those
 * vertices start, so several parts can share one mesh. Faces wind counter-clockwise seen from
 * outside, or from above for ground, and normals point to that same side. Height grids and
 * triangle lists whose counts do not fit give an empty mesh.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {

namespace {

uint32_t base(const MeshData& m) {
    return static_cast<uint32_t>(m.vertices.size());
}

void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 color) {
    // Corners counter-clockwise seen from outside; texture in metres along the two edges.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
    const float u = glm::length(b - a), v = glm::length(d - a);
    const uint32_t i = base(m);
    // Each face has four vertices of its own: a corner shared with a neighbouring face could hold
    // only one normal, and the edge would look rounded.
    m.vertices.push_back({a, n, {0, 0}, color});
    m.vertices.push_back({b, n, {u, 0}, color});
    m.vertices.push_back({c, n, {u, v}, color});
    m.vertices.push_back({d, n, {0, v}, color});
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace

// Appended to a mesh of 8 vertices, the other's index 2 becomes 10. Index order is kept, so a
// mirroring transform would turn the faces inside out.
void MeshData::append(const MeshData& other, const glm::mat4& transform) {
    const uint32_t first = base(*this);
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1,
    // 0) becomes (0.5, 1, 0) before normalising. The transform must be invertible, so no axis may
    // be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices) indices.push_back(first + i);
}

// Corners 0 to 3 go round the bottom from (-x, -z) by way of (+x, -z); 4 to 7 stand above them in
// the same order. A mirrored order turns the faces inward.
void MeshBuilder::addHexahedron(MeshData& m, const std::array<glm::vec3, 8>& p, glm::vec3 color) {
    quad(m, p[0], p[1], p[2], p[3], color);  // bottom
    quad(m, p[4], p[7], p[6], p[5], color);  // top
    quad(m, p[0], p[4], p[5], p[1], color);  // -z
    quad(m, p[3], p[2], p[6], p[7], color);  // +z
    quad(m, p[0], p[3], p[7], p[4], color);  // -x
    quad(m, p[1], p[5], p[6], p[2], color);  // +x
}

void MeshBuilder::addBox(MeshData& m, glm::vec3 c, glm::vec3 size, glm::vec3 color) {
    const glm::vec3 h = size * 0.5f;
    addHexahedron(m,
                  {c + glm::vec3(-h.x, -h.y, -h.z), c + glm::vec3(h.x, -h.y, -h.z),
                   c + glm::vec3(h.x, -h.y, h.z), c + glm::vec3(-h.x, -h.y, h.z),
                   c + glm::vec3(-h.x, h.y, -h.z), c + glm::vec3(h.x, h.y, -h.z),
                   c + glm::vec3(h.x, h.y, h.z), c + glm::vec3(-h.x, h.y, h.z)},
                  color);
}

void MeshBuilder::addCylinderX(MeshData& m, glm::vec3 c, float radius, float width, glm::vec3 color,
                               int segments) {
    const float hw = width * 0.5f;
    auto ring = [&](int k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    // Side, smooth.
    const uint32_t side = base(m);
    // Runs to `segments` inclusive: the last pair repeats the first position but carries the full
    // circumference as u, so the texture does not run backwards across the last segment.
    for (int k = 0; k <= segments; ++k) {
        const glm::vec2 r = ring(k);
        const glm::vec3 n(0, r.x, r.y);
        const float u =
            radius * glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
        m.vertices.push_back({c + glm::vec3(-hw, r.x * radius, r.y * radius), n, {u, 0}, color});
        m.vertices.push_back({c + glm::vec3(hw, r.x * radius, r.y * radius), n, {u, width}, color});
    }
    for (int k = 0; k < segments; ++k) {
        const uint32_t a = side + 2 * static_cast<uint32_t>(k);
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // Caps, flat.
    for (float s : {-1.0f, 1.0f}) {
        const uint32_t centre = base(m);
        const glm::vec3 n(s, 0, 0);
        m.vertices.push_back({c + glm::vec3(s * hw, 0, 0), n, {0, 0}, color});
        for (int k = 0; k < segments; ++k) {
            const glm::vec2 r = ring(k);
            m.vertices.push_back(
                {c + glm::vec3(s * hw, r.x * radius, r.y * radius), n, r * radius, color});
        }
        for (int k = 0; k < segments; ++k) {
            const uint32_t a = centre + 1 + static_cast<uint32_t>(k);
            // Caps need no seam, so the last triangle wraps: with 8 segments, k = 7 joins rim
            // points 7 and 0.
            const uint32_t b = centre + 1 + static_cast<uint32_t>((k + 1) % segments);
            if (s > 0)
                m.indices.insert(m.indices.end(), {centre, a, b});
            else
                m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
}

MeshData MeshBuilder::box(glm::vec3 size) {
    MeshData m;
    addBox(m, glm::vec3(0.0f), size);
    return m;
}

MeshData MeshBuilder::cylinder(glm::vec3 size, int segments) {
    // Built around x with unit extents, then turned to stand along y and scaled.
    MeshData unit;
    addCylinderX(unit, glm::vec3(0.0f), 0.5f, 1.0f, glm::vec3(1.0f), segments);
    // Swaps x and y, and negates z to make this a rotation (determinant +1). The swap alone would
    // mirror the mesh and turn its faces inward.
    const glm::mat4 standUp(glm::vec4(0, 1, 0, 0), glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0),
                            glm::vec4(0, 0, 0, 1));
    MeshData m;
    // The unit cylinder is 1 across and 1 long, so size is the full extent: (2, 3, 2) gives height
    // 3 and radius 1.
    m.append(unit, glm::scale(glm::mat4(1.0f), size) * standUp);
    return m;
}

MeshData MeshBuilder::sphere(glm::vec3 size, int rings, int segments) {
    MeshData m;
    const glm::vec3 r = size * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        // phi runs from the +y pole at 0 down to the -y pole at pi.
        const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        for (int k = 0; k <= segments; ++k) {
            const float th =
                glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
            const glm::vec3 unit(std::sin(phi) * std::cos(th), std::cos(phi),
                                 std::sin(phi) * std::sin(th));
            // Dividing by the radii gives the normal of an ellipsoid, not of a ball; the small
            // floor prevents a division by zero when an axis is flat.
            const glm::vec3 n = glm::normalize(unit / glm::max(r, glm::vec3(1e-6f)));
            m.vertices.push_back(
                {unit * r, n, {th * std::max(r.x, r.z), phi * r.y}, glm::vec3(1.0f)});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments) + 1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
        for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
            const uint32_t a = i * row + k, b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

MeshData MeshBuilder::plane(glm::vec3 size) {
    MeshData m;
    const float x = size.x * 0.5f, z = size.z * 0.5f;
    // Wound to face +y; size.y is not used.
    quad(m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, glm::vec3(1.0f));
    return m;
}

MeshData MeshBuilder::primitive(MeshKind kind, glm::vec3 size) {
    switch (kind) {
        case MeshKind::Box:
            return box(size);
        case MeshKind::Cylinder:
            return cylinder(size);
        case MeshKind::Sphere:
            return sphere(size);
        case MeshKind::Plane:
            return plane(size);
        case MeshKind::Collider:
        case MeshKind::Vehicle:  // drawn from VehicleModel's parts
            break;
    }
    return {};
}

MeshData MeshBuilder::heightfield(int columns, int rows, float spacing,
                                  const std::vector<float>& heights) {
    MeshData m;
    if (columns < 2 || rows < 2 ||
        heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
        return m;
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        return heights[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                       static_cast<size_t>(c)];
    };
    m.vertices.reserve(heights.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Slope between the neighbours on both sides: with spacing 1 and heights rising 1 per
            // column, (-2, 2, 0) normalises to (-0.71, 0.71, 0).
            const glm::vec3 n = glm::normalize(
                glm::vec3(h(c - 1, r) - h(c + 1, r), 2 * spacing, h(c, r - 1) - h(c, r + 1)));
            const glm::vec3 p(static_cast<float>(c) * spacing, h(c, r),
                              static_cast<float>(r) * spacing);
            // Darkens slopes: not at all while n.y is at least 0.95, fully from about 0.62 down.
            // At 45 degrees n.y is 0.71, steep 0.73 and the shade 0.82.
            const float steep = glm::clamp((0.95f - n.y) * 3.0f, 0.0f, 1.0f);
            m.vertices.push_back({p, n, {p.x, p.z}, glm::vec3(1.0f - 0.25f * steep)});
        }
    m.indices.reserve(static_cast<size_t>(columns - 1) * static_cast<size_t>(rows - 1) * 6);
    const auto cols = static_cast<uint32_t>(columns);
    for (uint32_t r = 0; r + 1 < static_cast<uint32_t>(rows); ++r)
        for (uint32_t c = 0; c + 1 < cols; ++c) {
            const uint32_t a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
        }
    return m;
}

MeshData MeshBuilder::triangles(const std::vector<glm::vec3>& points,
                                const std::vector<int>& indices, int across) {
    MeshData m;
    if (indices.size() % 3 != 0) return m;
    // Checked before anything is filled in, since the loops below index points without a test.
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= points.size()) return m;
    m.vertices.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        m.vertices[i].position = points[i];
        m.vertices[i].normal = glm::vec3(0.0f);
        m.vertices[i].uv = {points[i].x, points[i].z};
    }
    for (size_t t = 0; t < indices.size(); t += 3) {
        const auto a = static_cast<uint32_t>(indices[t]), b = static_cast<uint32_t>(indices[t + 1]),
                   c = static_cast<uint32_t>(indices[t + 2]);
        // Left unnormalised: its length is twice the face's area, so large faces weigh more in the
        // shared vertex normals.
        glm::vec3 n = glm::cross(points[b] - points[a], points[c] - points[a]);
        // Level geometry is seen from above: a face wound the other way is turned to face up.
        const bool flip = n.y < 0;
        if (flip) n = -n;
        for (uint32_t v : {a, b, c}) m.vertices[v].normal += n;
        if (flip)
            m.indices.insert(m.indices.end(), {a, c, b});
        else
            m.indices.insert(m.indices.end(), {a, b, c});
    }
    // A point no face uses has a zero sum, which cannot be normalised, so it gets an up normal.
    for (Vertex& v : m.vertices)
        v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);

    // Points laid out in rows of `across` get strip coordinates; otherwise the x, z ones set above
    // stay. Below 4 there are no two separate inner edges, row[1] and row[k - 2], to measure
    // between.
    const size_t k = across >= 4 ? static_cast<size_t>(across) : 0;
    if (k == 0 || points.size() % k != 0 || points.size() < 2 * k) return m;
    float along = 0;
    for (size_t r = 0; r < points.size() / k; ++r) {
        const glm::vec3* row = &points[k * r];
        const glm::vec3 mid = (row[1] + row[k - 2]) * 0.5f;
        if (r > 0) {
            const glm::vec3* before = row - k;
            // v grows by the distance between the midpoints of successive rows.
            along += glm::length(mid - (before[1] + before[k - 2]) * 0.5f);
        }
        const float width = std::max(glm::length(row[k - 2] - row[1]), 1e-6f);
        for (size_t c = 0; c < k; ++c) {
            // Inner points spread over 0.125 to 0.875 by distance from row[1]; the outer columns
            // are pinned to 0 and 1. With inner points at 0, 4 and 8, the middle one gets 0.125 +
            // 0.75 * 0.5 = 0.5.
            float u = 0.125f + 0.75f * glm::length(row[c] - row[1]) / width;
            if (c == 0) u = 0;
            if (c == k - 1) u = 1;
            m.vertices[k * r + c].uv = {u, along};
        }
    }
    return m;
}

}  // namespace platform::render
