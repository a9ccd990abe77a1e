/*
 * Models four cars out of boxes, tapered blocks, beams and discs. One function per car writes its
 * shapes in nominal chassis coordinates into the base, paint and glass meshes, leaning on shared
 * helpers for the frame, lamps and cabin. The build step picks the car by number, stretches those
 * three meshes to the real chassis, and only then makes the wheel, at its true size. Nothing is
 * kept between calls, so equal arguments give equal meshes.
 */
#include "VehicleModel.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform::render {

namespace {

// The models are drawn for the kit's nominal chassis and stretched to the real one.
constexpr glm::vec3 kNominal{1.8f, 1.0f, 4.0f};
// Vertex colours multiply a dark base material: these make lamps read as lamps.
constexpr glm::vec3 kHeadlamp{6.0f, 6.0f, 5.2f};
constexpr glm::vec3 kTaillamp{6.0f, 0.6f, 0.5f};
// Factors below 1 darken the base material instead: 0.55 leaves about half of it.
constexpr glm::vec3 kGrille{0.55f};
constexpr glm::vec3 kRubber{0.55f};

using V = glm::vec3;

// A square-section beam from a to b (roll cages, bull bars, pillars).
void bar(MeshData& m, V a, V b, float t, V color = V(1.0f)) {
    // The ends must differ: a zero-length beam has no direction to normalize.
    const V d = glm::normalize(b - a);
    // The helper axis must not run along the beam, or the cross product would vanish and normalize
    // would give NaN. Near-vertical beams (|d.y| of 0.9 or more) therefore take x instead of y.
    const V ref = std::abs(d.y) < 0.9f ? V(0, 1, 0) : V(1, 0, 0);
    const V u = glm::normalize(glm::cross(d, ref)) * (t * 0.5f);
    const V w = glm::normalize(glm::cross(u, d)) * (t * 0.5f);
    // Corners go round end a, then in the same order round end b, so corner k and corner k + 4
    // share an edge. block() keeps the same pattern, bottom ring first.
    MeshBuilder::addHexahedron(
        m, {a - u - w, a + u - w, a + u + w, a - u + w, b - u - w, b + u - w, b + u + w, b - u + w},
        color);
}

// A block whose bottom spans [x0, z0..z1] and top [x1, z2..z3]: tapered cabins and noses.
void block(MeshData& m, float y0, float y1, float xBottom, float zb0, float zb1, float xTop,
           float zt0, float zt1, V color = V(1.0f)) {
    // xBottom and xTop are half widths, since each corner is used at both -x and +x: 0.9 gives a
    // body 1.8 wide.
    MeshBuilder::addHexahedron(
        m,
        {V(-xBottom, y0, zb0), V(xBottom, y0, zb0), V(xBottom, y0, zb1), V(-xBottom, y0, zb1),
         V(-xTop, y1, zt0), V(xTop, y1, zt0), V(xTop, y1, zt1), V(-xTop, y1, zt1)},
        color);
}

// Adds the box and its twin across the car's middle plane. The centre's x should not be 0, or two
// boxes would coincide.
void mirrored(MeshData& m, V centre, V size, V color = V(1.0f)) {
    MeshBuilder::addBox(m, centre, size, color);
    MeshBuilder::addBox(m, V(-centre.x, centre.y, centre.z), size, color);
}

// A wheel lying flat against the tail or a lamp facing forward: a cylinder turned to face z.
void discFacingZ(MeshData& m, V centre, float radius, float width, V color) {
    // Built at the origin in a mesh of its own, because the turn must come before the move:
    // applied to m, it would also swing everything already there.
    MeshData disc;
    MeshBuilder::addCylinderX(disc, V(0.0f), radius, width, color, 14);
    m.append(disc,
             glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(90.0f), V(0, 1, 0)));
}

// What every model shares: the frame under the body, bumpers, lamps and arches.
void commonParts(VehicleParts& p, float bodyTop, float bumperWidth) {
    MeshBuilder::addBox(p.base, V(0, -0.45f, 0), V(1.5f, 0.2f, 3.6f));
    MeshBuilder::addBox(p.base, V(0, -0.3f, 2.02f), V(bumperWidth, 0.26f, 0.3f));
    MeshBuilder::addBox(p.base, V(0, -0.3f, -2.02f), V(bumperWidth, 0.26f, 0.3f));
    for (float z : {1.4f, -1.4f}) mirrored(p.base, V(0.9f, -0.12f, z), V(0.22f, 0.1f, 1.15f));
    // Lamps hang at least 0.14 below the body's top edge but no higher than 0.02. A body top of
    // 0.2 gives min(0.06, 0.02) = 0.02, the low rally body at 0.05 gives -0.09.
    const float lampY = std::min(bodyTop - 0.14f, 0.02f);
    mirrored(p.base, V(0.58f, lampY, 2.0f), V(0.3f, 0.15f, 0.06f), kHeadlamp);
    mirrored(p.base, V(0.72f, lampY, -2.0f), V(0.18f, 0.2f, 0.06f), kTaillamp);
    MeshBuilder::addBox(p.base, V(0, lampY - 0.02f, 2.0f), V(0.66f, 0.2f, 0.05f), kGrille);
}

// A glass cabin with a painted roof and pillars over its edges.
void cabin(VehicleParts& p, float y0, float y1, float xb, float zb0, float zb1, float xt, float zt0,
           float zt1) {
    block(p.glass, y0, y1, xb, zb0, zb1, xt, zt0, zt1);
    // xt is a half width, hence the doubling. The extra 0.06 lets the roof overhang the glass by
    // 0.03 on each side, and the 0.04 lift rests its underside on y1.
    MeshBuilder::addBox(p.paint, V(0, y1 + 0.04f, (zt0 + zt1) * 0.5f),
                        V(2 * xt + 0.06f, 0.08f, zt1 - zt0 + 0.06f));
    for (float s : {-1.0f, 1.0f}) {
        bar(p.paint, V(s * xb, y0, zb1), V(s * xt, y1, zt1), 0.1f);   // windscreen
        bar(p.paint, V(s * xb, y0, zb0), V(s * xt, y1, zt0), 0.12f);  // rear
        // The middle pillar joins the midpoints of the cabin's lower and upper edges, so it leans
        // with the glass.
        const float zm = (zb0 + zb1) * 0.5f, zmt = (zt0 + zt1) * 0.5f;
        bar(p.paint, V(s * xb, y0, zm), V(s * xt, y1, zmt), 0.08f);
    }
}

void spareWheel(VehicleParts& p, float y) {
    discFacingZ(p.base, V(0, y, -2.2f), 0.36f, 0.24f, kRubber);
    // The hub spans z -2.35 to -2.31 and the tyre ends at -2.32, so the hub shows 0.03 behind it.
    discFacingZ(p.base, V(0, y, -2.33f), 0.18f, 0.04f, V(3.0f));
}

void ranger(VehicleParts& p) {  // the classic wagon
    // The body's top, 0.2, comes back as the cabin's floor and as bodyTop for the lamps. Change
    // all three together, here and in the pickup and rally, or a gap or overlap opens.
    block(p.paint, -0.4f, 0.2f, 0.9f, -2.0f, 2.0f, 0.88f, -1.98f, 1.9f);
    cabin(p, 0.2f, 0.78f, 0.84f, -1.9f, 0.7f, 0.74f, -1.82f, 0.3f);
    commonParts(p, 0.2f, 1.86f);
    for (float x : {-0.55f, 0.55f}) bar(p.base, V(x, 0.92f, -1.7f), V(x, 0.92f, 0.15f), 0.05f);
    for (float z : {-1.5f, -0.75f, 0.0f}) bar(p.base, V(-0.6f, 0.92f, z), V(0.6f, 0.92f, z), 0.05f);
    spareWheel(p, 0.0f);
}

void pickup(VehicleParts& p) {  // short cabin, open bed, roll bar
    block(p.paint, -0.4f, 0.18f, 0.9f, -2.0f, 2.0f, 0.88f, -1.98f, 1.88f);
    cabin(p, 0.18f, 0.8f, 0.84f, -0.45f, 0.85f, 0.76f, -0.4f, 0.42f);
    MeshBuilder::addBox(p.base, V(0, 0.2f, -1.25f), V(1.6f, 0.04f, 1.45f));
    // The bed's sides reach x = 0.85 + 0.05 = 0.9, flush with the body, and start at 0.4 - 0.22 =
    // 0.18, its top.
    mirrored(p.paint, V(0.85f, 0.4f, -1.25f), V(0.1f, 0.44f, 1.5f));
    MeshBuilder::addBox(p.paint, V(0, 0.4f, -1.97f), V(1.8f, 0.44f, 0.08f));
    for (float s : {-1.0f, 1.0f})
        bar(p.base, V(s * 0.78f, 0.2f, -0.55f), V(s * 0.7f, 0.95f, -0.6f), 0.07f);
    bar(p.base, V(-0.72f, 0.95f, -0.6f), V(0.72f, 0.95f, -0.6f), 0.07f);
    commonParts(p, 0.18f, 1.9f);
}

void rally(VehicleParts& p) {  // low, raked, bull bar and light bar
    block(p.paint, -0.4f, 0.05f, 0.9f, -2.0f, 2.0f, 0.86f, -1.95f, 1.55f);
    block(p.paint, -0.15f, 0.05f, 0.86f, 1.55f, 2.05f, 0.8f, 1.55f, 1.85f);  // sloping nose
    cabin(p, 0.05f, 0.62f, 0.78f, -1.1f, 0.75f, 0.62f, -0.95f, -0.05f);
    commonParts(p, 0.05f, 1.7f);
    for (float x : {-0.5f, 0.5f}) bar(p.base, V(x, -0.3f, 2.2f), V(x, 0.3f, 2.15f), 0.07f);
    bar(p.base, V(-0.6f, 0.3f, 2.15f), V(0.6f, 0.3f, 2.15f), 0.07f);
    bar(p.base, V(-0.5f, 0.0f, 2.2f), V(0.5f, 0.0f, 2.2f), 0.06f);
    MeshBuilder::addBox(p.base, V(0, 0.76f, -0.05f), V(1.1f, 0.1f, 0.12f));
    // Each lamp reaches z = 0.04 while its housing ends at 0.01, so the lamps stand out in front
    // instead of being buried.
    for (float x : {-0.39f, -0.13f, 0.13f, 0.39f})
        MeshBuilder::addBox(p.base, V(x, 0.76f, 0.02f), V(0.18f, 0.08f, 0.04f), kHeadlamp);
    // The struts end at y = 0.45, the underside of the wing above them (0.48 - 0.03).
    for (float x : {-0.6f, 0.6f}) bar(p.base, V(x, 0.05f, -1.85f), V(x, 0.45f, -1.95f), 0.06f);
    MeshBuilder::addBox(p.paint, V(0, 0.48f, -1.95f), V(1.7f, 0.06f, 0.4f));
}

void scout(VehicleParts& p) {  // open top, roll cage, upright windscreen, snorkel
    block(p.paint, -0.4f, 0.25f, 0.9f, -2.0f, 2.0f, 0.9f, -2.0f, 2.0f);
    // The windscreen is this car's only glass. It leans back by 0.14 over its height, and the
    // painted bars follow the same slope.
    block(p.glass, 0.25f, 0.75f, 0.8f, 0.62f, 0.7f, 0.8f, 0.48f, 0.56f);
    for (float s : {-1.0f, 1.0f})
        bar(p.paint, V(s * 0.82f, 0.25f, 0.68f), V(s * 0.82f, 0.77f, 0.52f), 0.07f);
    bar(p.paint, V(-0.85f, 0.77f, 0.52f), V(0.85f, 0.77f, 0.52f), 0.07f);
    // Two hoops; the rails after this loop join their upper corners, so they repeat the hoops' x,
    // y and z values.
    for (float z : {-0.25f, -1.65f}) {
        for (float s : {-1.0f, 1.0f})
            bar(p.base, V(s * 0.78f, 0.25f, z), V(s * 0.74f, 1.0f, z), 0.07f);
        bar(p.base, V(-0.76f, 1.0f, z), V(0.76f, 1.0f, z), 0.07f);
    }
    for (float s : {-1.0f, 1.0f})
        bar(p.base, V(s * 0.74f, 1.0f, -1.65f), V(s * 0.74f, 1.0f, -0.25f), 0.07f);
    for (float x : {-0.4f, 0.4f}) {
        MeshBuilder::addBox(p.base, V(x, 0.35f, -0.1f), V(0.5f, 0.2f, 0.5f));
        MeshBuilder::addBox(p.base, V(x, 0.6f, -0.35f), V(0.5f, 0.5f, 0.12f));
    }
    bar(p.base, V(0.95f, 0.05f, 1.0f), V(0.95f, 0.9f, 0.85f), 0.1f);  // snorkel
    commonParts(p, 0.25f, 1.95f);
    // Round lamps on top of the box lamps from commonParts(): their faces at z = 2.05 lie ahead of
    // the boxes' 2.03, so both can be seen.
    for (float s : {-1.0f, 1.0f})
        discFacingZ(p.base, V(s * 0.6f, 0.1f, 2.03f), 0.12f, 0.04f, kHeadlamp);
    spareWheel(p, 0.1f);
}

}  // namespace

VehicleParts VehicleModel::build(int model, glm::vec3 chassis) {
    VehicleParts p;
    switch (model) {
        case 1:
            pickup(p);
            break;
        case 2:
            rally(p);
            break;
        case 3:
            scout(p);
            break;
        default:
            ranger(p);
            break;
    }
    // Each axis scales on its own: a chassis of 1.8 x 1.0 x 6.0 makes the car 1.5 times longer and
    // no wider. Thicknesses stretch along with it.
    const glm::mat4 stretch = glm::scale(glm::mat4(1.0f), chassis / kNominal);
    for (MeshData* part : {&p.base, &p.paint, &p.glass}) {
        // append() adds to what a mesh holds, so the stretched copy goes into an empty one that
        // then replaces the original.
        MeshData fitted;
        fitted.append(*part, stretch);
        *part = std::move(fitted);
    }
    const float r = WheelPoses::kWheelRadius;
    MeshBuilder::addCylinderX(p.wheel, V(0.0f), r, 0.36f, V(1.0f));
    // The hub is 0.02 wider than the tyre, which puts its faces 0.01 outside the tyre's on both
    // sides.
    MeshBuilder::addCylinderX(p.wheel, V(0.0f), r * 0.55f, 0.38f, V(7.0f), 12);
    // Treads: blocks round the tyre, so spin shows.
    for (int k = 0; k < 10; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 10.0f;
        MeshData lug;
        MeshBuilder::addBox(lug, V(0.0f), V(0.38f, 0.06f, 0.1f), V(1.4f));
        // Read from the right: the block moves out to the tyre's surface, then swings round the
        // axle in steps of 36 degrees. The other order would pile all ten up at the top.
        p.wheel.append(lug, glm::rotate(glm::mat4(1.0f), a, V(1, 0, 0)) *
                                glm::translate(glm::mat4(1.0f), V(0, r, 0)));
    }
    return p;
}

// The matrix only moves the wheel, without steering or spin. The chassis size is the real one, as
// the wheel mesh is not stretched.
glm::mat4 VehicleModel::restingWheel(glm::vec3 chassis, int wheel) {
    return glm::translate(glm::mat4(1.0f), WheelPoses::resting(chassis, wheel));
}

}  // namespace platform::render
