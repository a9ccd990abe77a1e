// The CPU meshes both renderers draw: winding, normals, collider shapes and their bad inputs.
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"
#include "platform/render/VehicleModel.h"

namespace {

using platform::render::MeshBuilder;
using platform::render::MeshData;
using platform::render::MeshKind;
using platform::render::VehicleModel;

// Every triangle winds counter-clockwise seen from the side its normals face.
void expectWindingFollowsNormals(const MeshData& m) {
    // A fatal failure leaves only this helper; the calling test carries on.
    ASSERT_FALSE(m.empty());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The cross product points towards the side from which a, b, c run counter-clockwise, and
        // its length is twice the triangle's area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle squeezed to a line or point has no direction to compare.
        if (glm::length(face) < 1e-7f) continue;
        // Only the sign of the summed normals matters, so smooth shading, where corner normals
        // differ from the face, still passes.
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST(MeshBuilderTest, PrimitivesFaceOutwardAtTheirSize) {
    // Three different lengths, so swapped axes would show in the extents.
    const glm::vec3 size(2.0f, 1.0f, 3.0f);
    for (MeshKind kind : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const MeshData m = MeshBuilder::primitive(kind, size);
        expectWindingFollowsNormals(m);
        // The bounds start inside out, and the first vertex sets both.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "normals point away from the centre";
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(hi[axis] - lo[axis], size[axis], 1e-3f);
    }
    // Six faces of two triangles each.
    EXPECT_EQ(MeshBuilder::box(glm::vec3(1)).triangleCount(), 12u);
    const MeshData plane = MeshBuilder::plane({4, 1, 2});
    expectWindingFollowsNormals(plane);
    EXPECT_EQ(plane.vertices[0].normal, glm::vec3(0, 1, 0));
    // The collider kind takes its shape from a collider, so size alone gives no mesh.
    EXPECT_TRUE(MeshBuilder::primitive(MeshKind::Collider, glm::vec3(1)).empty());
}

TEST(MeshBuilderTest, VehicleModelsAreClosedAndDistinct) {
    std::vector<size_t> sizes;
    for (int model = 0; model < VehicleModel::kModels; ++model) {
        SCOPED_TRACE(model);
        const auto p = VehicleModel::build(model, {1.8f, 1.0f, 4.0f});
        for (const MeshData* part : {&p.base, &p.paint, &p.glass, &p.wheel})
            expectWindingFollowsNormals(*part);
        // Packs two counts into one key: 50 base and 120 paint triangles would give 50120. The
        // keys stay unambiguous while paint has fewer than 1000.
        sizes.push_back(p.base.triangleCount() * 1000 + p.paint.triangleCount());
    }
    // std::unique drops only neighbouring duplicates, hence the sort.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(std::unique(sizes.begin(), sizes.end()), sizes.end()) << "four different builds";
    // A model number out of range builds model 0.
    EXPECT_EQ(VehicleModel::build(99, {1.8f, 1, 4}).paint.triangleCount(),
              VehicleModel::build(0, {1.8f, 1, 4}).paint.triangleCount());
}

TEST(MeshBuilderTest, HeightfieldFollowsTheGridAndRefusesShortHeights) {
    // Rising along x: normals lean back towards -x, and the grid spans (columns-1) * spacing.
    const MeshData m = MeshBuilder::heightfield(3, 2, 2.0f, {0, 1, 2, 0, 1, 2});
    // 3 by 2 points enclose two cells, each split into two triangles.
    ASSERT_EQ(m.triangleCount(), 4u);
    expectWindingFollowsNormals(m);
    // Vertex 1 is the middle of the first row, where the ground climbs 1 over a run of 2: a unit
    // normal of about (-0.45, 0.89, 0).
    EXPECT_LT(m.vertices[1].normal.x, -0.1f);
    EXPECT_GT(m.vertices[1].normal.y, 0.5f);
    // Index 5 is column 2 of row 1: x = 2 * 2, height 2, z = 1 * 2.
    EXPECT_EQ(m.vertices[5].position, glm::vec3(4, 2, 2));
    struct Bad {
        int columns, rows;
        size_t heights;
    };
    // A single column has no cells, and 3 by 3 needs nine heights. -2 by -2 multiplies to the 4
    // heights given, so checking the product alone would let it through.
    for (Bad b : {Bad{1, 4, 4}, Bad{3, 3, 8}, Bad{0, 0, 0}, Bad{-2, -2, 4}})
        EXPECT_TRUE(
            MeshBuilder::heightfield(b.columns, b.rows, 1, std::vector<float>(b.heights)).empty());
}

TEST(MeshBuilderTest, TrackRibbonMapsAcrossAndAlongAndFacesUp) {
    // Two rows of points across, wound as the level generator winds them (facing down): the
    // shoulders at the ends, the points between mapped by their place from edge to edge.
    struct Case {
        std::vector<float> across;
        // The outer strips take 0 to 0.125 and 0.875 to 1, and u runs evenly between the edges. In
        // the second case x = -1 lies 3/8 of the way from -4 to 4: 0.125 + 0.75 * 0.375 = 0.40625.
        std::vector<float> u;
    };
    for (const Case& c :
         {Case{{-4, -3, 3, 4}, {0, 0.125f, 0.875f, 1}},
          Case{{-5, -4, -1, 0, 1, 4, 5}, {0, 0.125f, 0.40625f, 0.5f, 0.59375f, 0.875f, 1}}}) {
        const int k = static_cast<int>(c.across.size());
        std::vector<glm::vec3> v;
        for (float z : {0.0f, 10.0f})
            for (float x : c.across) v.push_back({x, 0, z});
        std::vector<int> idx;
        // With k = 4 the first quad becomes the triangles 0, 4, 1 and 1, 4, 5, where i + k is the
        // same point across in the next row.
        for (int i = 0; i + 1 < k; ++i)
            for (int j : {i, i + k, i + 1, i + 1, i + k, i + k + 1}) idx.push_back(j);
        // The third argument, the number of points across, is what makes this a ribbon.
        const MeshData m = MeshBuilder::triangles(v, idx, k);
        ASSERT_EQ(m.triangleCount(), static_cast<size_t>(2 * (k - 1)));
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]].position,
                            b = m.vertices[m.indices[t + 1]].position,
                            d = m.vertices[m.indices[t + 2]].position;
            EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f);
        }
        for (int i = 0; i < k; ++i) {
            EXPECT_NEAR(m.vertices[static_cast<size_t>(i)].uv.x, c.u[static_cast<size_t>(i)],
                        1e-6f);
            // v is the distance along the ribbon, 10 at the second row, and is not scaled to 0..1.
            EXPECT_EQ(m.vertices[static_cast<size_t>(i + k)].uv.y, 10.0f);
        }
        // Without being told it is a ribbon, the same mesh is mapped from above.
        EXPECT_EQ(MeshBuilder::triangles(v, idx).vertices[1].uv, glm::vec2(v[1].x, v[1].z));
    }
    // Anything else is mapped from above; indices out of range give nothing.
    const MeshData tri = MeshBuilder::triangles({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(tri.vertices[2].uv, glm::vec2(1, 0));
    EXPECT_TRUE(MeshBuilder::triangles({{0, 0, 0}}, {0, 0, 5}).empty());
    // Both indices are in range, but two do not make a triangle.
    EXPECT_TRUE(MeshBuilder::triangles({{0, 0, 0}}, {0, 0}).empty());
}

}  // namespace
