/*
 * Checks the simulation through its effect on objects: resting, kinematic bodies, drag, impulses,
 * frozen rotation, rays against the collider shapes, stepping and repeatability. A test builds
 * objects with the fixture, runs frames where motion matters, then reads transforms, velocities or
 * ray hits. Some tests turn gravity off so that the expected number follows from one effect alone.
 * Several rays are cast before any frame has run, so queries must already see colliders that were
 * just added.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"

namespace physicstest {
namespace {

TEST_F(PhysicsTest, SphereFallsOntoBoxAndRests) {
    ground();
    struct Case {
        glm::vec3 center;  // of the collider, relative to its object
        float restingY;    // of the object
    };
    // The sphere's centre comes to rest 0.5 above the floor in both cases. In the second the
    // collider sits 1 m above its object, so the object itself ends at 0.5 - 1 = -0.5, below the
    // floor.
    const Case cases[] = {{{0, 0, 0}, 0.5f}, {{0, 1, 0}, -0.5f}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The balls stay in the world from case to case, so each gets its own place 4 m along x.
        const float x = 4.0f * static_cast<float>(i);
        SceneObject& s = object("Ball", {x, 5, -0.2f});
        s.addComponent<SphereCollider>().center = cases[i].center;
        Rigidbody& body = s.addComponent<Rigidbody>();
        frames(240);
        EXPECT_NEAR(s.transform().position().y, cases[i].restingY, 0.02f) << i;
        EXPECT_NEAR(s.transform().position().x, x, 1e-3f) << i;
        EXPECT_LT(glm::length(body.velocity()), 0.05f) << i;
    }
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndFollowsItsObject) {
    SceneObject& k = object("Lift", {0, 5, 0});
    Rigidbody& body = ball(k);
    body.setKinematic(true);
    frames(30);
    // Compared exactly: a kinematic body's transform must not be touched at all by thirty steps of
    // gravity.
    EXPECT_EQ(k.transform().position(), glm::vec3(0, 5, 0));
    k.transform().localPosition = {2, 5, 0};
    frames(1);
    EXPECT_EQ(k.transform().position(), glm::vec3(2, 5, 0));
    // A ball dropped onto it lands on it where it now is.
    SceneObject& b = object("Ball", {2, 8, 0});
    ball(b);
    frames(240);
    // The lift's centre at 5 plus two radii of 0.5 gives 6. Had the body stayed behind at x = 0,
    // the ball falling at x = 2 would have missed it.
    EXPECT_NEAR(b.transform().position().y, 6.0f, 0.02f);
}

TEST_F(PhysicsTest, SwitchingKinematicOffLetsTheBodyFall) {
    SceneObject& k = object("Crate", {0, 5, 0});
    Rigidbody& body = ball(k);
    body.setKinematic(true);
    frames(10);
    body.setKinematic(false);
    frames(10);
    // With gravity of about 9.8 m/s², ten steps drop the body some 0.15 m, enough to pass 4.9 from
    // a start at 5.
    EXPECT_LT(k.transform().position().y, 4.9f);
}

TEST_F(PhysicsTest, DragSlowsByItsFactorEachStep) {
    world.setGravity({0, 0, 0});
    struct Case {
        float drag;
    };
    const Case cases[] = {{0.0f}, {0.5f}, {3.0f}};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The balls are 3 m apart along z and fly along x, so they never meet and drag is all that
        // changes their speed.
        Rigidbody& b = ball(object("Ball", {0, 0, 3.0f * static_cast<float>(i)}));
        b.setDrag(cases[i].drag);
        b.setVelocity({10, 0, 0});
        bodies.push_back(&b);
    }
    frames(60);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each step divides the speed by 1 + drag / 60. For a drag of 3 that is 1.05, and sixty
        // steps leave 10 / 1.05^60, about 0.54 m/s; for no drag the factor is 1 and the speed
        // stays 10.
        const float expected = 10.0f * std::pow(1.0f / (1.0f + cases[i].drag / 60.0f), 60.0f);
        EXPECT_NEAR(bodies[i]->velocity().x, expected, 1e-3f) << "drag " << cases[i].drag;
    }
}

TEST_F(PhysicsTest, VelocityChangesTakeEffect) {
    world.setGravity({0, 0, 0});
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
        glm::vec3 velocityAfterOneStep;
    };
    // Mass 2: an impulse of 4 gives 2 m/s; a force of 120 for 1/60 s gives 1 m/s.
    const std::vector<Case> cases = {
        {"set velocity",
         [](Rigidbody& b) {
             b.setVelocity({0, 0, 3});
         },
         {0, 0, 3}},
        {"impulse",
         [](Rigidbody& b) {
             b.addImpulse({4, 0, 0});
         },
         {2, 0, 0}},
        {"force",
         [](Rigidbody& b) {
             b.addForce({0, 120, 0});
         },
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& o = object(c.name, {0, 0, 0});
        Rigidbody& b = ball(o);
        b.setMass(2);
        // One frame passes before the change, so the body is already in the simulation with its
        // mass of 2, and exactly one step lies between the change and the reading.
        frames(1);
        c.act(b);
        frames(1);
        const glm::vec3 v = b.velocity();
        EXPECT_NEAR(glm::length(v - c.velocityAfterOneStep), 0.0f, 1e-4f) << c.name;
        // The object has already moved by the new velocity times 1/60 s, so the step updates
        // velocity first and position from it. An order the other way round would leave a pushed
        // body in place for one step.
        EXPECT_NEAR(glm::length(o.transform().position() - c.velocityAfterOneStep / 60.0f), 0.0f,
                    1e-4f)
            << c.name;
        rt.destroy(o);
        frames(1);
    }
    // A force lasts one step only.
    Rigidbody& b = ball(object("Pushed", {0, 0, 0}));
    // At mass 1 a force of 60 for 1/60 s gives 1 m/s. If the force stayed on for all three frames
    // the speed would be 3.
    b.addForce({0, 60, 0});
    frames(3);
    EXPECT_NEAR(b.velocity().y, 1.0f, 1e-4f);
}

// A box dropped on its edge tips over flat, unless its rotation is frozen.
TEST_F(PhysicsTest, AFrozenBodyKeepsItsRotationThroughContacts) {
    ground();
    for (bool frozen : {false, true}) {
        SceneObject& crate = object(frozen ? "Frozen" : "Free", {frozen ? 5.0f : -5.0f, 2, 0});
        const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
        crate.transform().localRotation = tilted;
        box(crate, {1, 1, 1});
        auto& body = crate.addComponent<Rigidbody>();
        if (frozen) body.freezeRotation();
        frames(180);
        // The angle of the rotation that leads from the starting tilt to the present pose. A crate
        // that lies flat after a 30 degree tilt has turned by far more than 10 degrees, whichever
        // way it fell.
        const float turned =
            glm::degrees(glm::angle(crate.transform().rotation() * glm::inverse(tilted)));
        if (frozen)
            EXPECT_NEAR(turned, 0.0f, 0.01f);
        else
            EXPECT_GT(turned, 10.0f) << "it tipped";
    }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndSkipsTriggers) {
    SceneObject& floor = ground("Ground");
    SceneObject& gate = object("Gate", {0, 5, 0}, "Checkpoint");
    box(gate, {4, 4, 4}, true);
    SceneObject& wall = object("Wall", {10, 2, 0}, "Wall");
    box(wall, {1, 4, 4});

    // The direction has length 2, yet the distance below is 20 in metres, so the ray's direction
    // is normalised first. The ray also goes through the gate, which is a trigger and is skipped
    // by default.
    auto down = world.raycast({0.5f, 20, 0}, {0, -2, 0}, 100);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->tag, "Ground");
    EXPECT_EQ(down->collider, floor.getComponent<BoxCollider>());
    EXPECT_NEAR(down->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(down->distance, 20.0f, 1e-4f);
    EXPECT_NEAR(glm::length(down->normal - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);

    // The same line with triggers included stops at the top of the gate: centre 5 plus half of 4
    // is 7.
    auto gateHit = world.raycast({0.5f, 20, 0}, {0, -1, 0}, 100, QueryTriggers::Collide);
    ASSERT_TRUE(gateHit);
    EXPECT_EQ(gateHit->tag, "Checkpoint");
    EXPECT_NEAR(gateHit->point.y, 7.0f, 1e-4f);

    // At y = 1 the line passes under the gate, which begins at y = 3, and meets the wall's near
    // face at 10 - 0.5 = 9.5.
    auto side = world.linecast({0, 1, 0}, {20, 1, 0});
    ASSERT_TRUE(side);
    EXPECT_EQ(side->tag, "Wall");
    EXPECT_NEAR(side->point.x, 9.5f, 1e-4f);
    EXPECT_NEAR(glm::length(side->normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);

    EXPECT_FALSE(world.linecast({0, 1, 0}, {9, 1, 0}));       // stops short of the wall
    EXPECT_FALSE(world.raycast({0, 20, 0}, {0, -1, 0}, 10));  // and of the ground
    EXPECT_FALSE(world.raycast({0, 20, 0}, {0, 1, 0}, 100));  // nothing above

    platform::LogCapture log;
    // A zero direction cannot be normalised, so the query answers with no hit and one warning.
    EXPECT_FALSE(world.raycast({0, 20, 0}, {0, 0, 0}, 100));
    EXPECT_EQ(log.count(platform::LogLevel::Warning), 1u);
}

TEST_F(PhysicsTest, ARayPassesThroughOnlyTheBodyItIsToldTo) {
    world.setGravity({0, 0, 0});
    ground("Ground");
    Rigidbody& low = ball(object("Low", {0, 3, 0}, "Low"));
    Rigidbody& high = ball(object("High", {0, 6, 0}, "High"));
    const struct {
        const Rigidbody* passThrough;
        // Starting from above, High is met first. Passing through High must reveal Low and not the
        // ground behind it, and passing through Low must leave High as the answer.
        const char* hits;
    } cases[] = {{nullptr, "High"}, {&high, "Low"}, {&low, "High"}};
    for (const auto& c : cases) {
        auto hit = world.raycast({0, 20, 0}, {0, -1, 0}, 100, QueryTriggers::Ignore, c.passThrough);
        ASSERT_TRUE(hit) << c.hits;
        EXPECT_EQ(hit->tag, c.hits);
    }
}

TEST_F(PhysicsTest, RaycastHitsCapsulesSpheresAndMeshes) {
    SceneObject& pill = object("Pill", {0, 0, 0}, "Pill");
    auto& cap = pill.addComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    // The height counts the round ends too: a 3 m capsule centred at 0 has its top at 1.5, where
    // the ray below meets it.
    cap.height = 3;
    SceneObject& orb = object("Orb", {5, 0, 0}, "Orb");
    orb.addComponent<SphereCollider>().radius = 2;
    SceneObject& ramp = object("Ramp", {-5, 0, 0}, "Ramp");
    auto& mesh = ramp.addComponent<MeshCollider>();
    mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Both triangles are wound so that their normals point up, towards the ray that comes down on
    // them.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    // A ribbon: rows of three points, rising from row to row, its triangles implied.
    SceneObject& road = object("Road", {0, 0, 10}, "Road");
    auto& ribbon = road.addComponent<MeshCollider>();
    ribbon.vertices = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {-2, 1, 4}, {0, 1, 4}, {2, 1, 4}};
    // Six vertices at three across make two rows, and the mesh fills the strip between them
    // without an index list.
    ribbon.across = 3;
    struct Case {
        glm::vec3 origin;
        const char* tag;
        float hitY;
    };
    // The road's ray comes down at z = 12, which is 2 m into a ribbon that rises 1 m over 4 m, so
    // it hits at 0.5.
    const Case cases[] = {{{0, 10, 0}, "Pill", 1.5f},
                          {{5, 10, 0}, "Orb", 2.0f},
                          {{-5.5f, 10, 0.5f}, "Ramp", 0.0f},
                          {{1, 10, 12}, "Road", 0.5f}};
    for (const Case& c : cases) {
        auto hit = world.raycast(c.origin, {0, -1, 0}, 100);
        ASSERT_TRUE(hit) << c.tag;
        EXPECT_EQ(hit->tag, c.tag);
        EXPECT_NEAR(hit->point.y, c.hitY, 1e-3f) << c.tag;
    }
}

// Heights on a 6 by 6 grid, 2 m apart, placed away from the origin. The lowest and highest
// samples are far apart, so a shape left centred by Bullet would sit metres off.
class HeightfieldTest : public PhysicsTest {
protected:
    // The terrain object stands at the first sample, not at the middle of the grid, and heights
    // count up from its y of 1.
    static constexpr glm::vec3 kCorner{-3, 1, 2};
    static constexpr float kSpacing = 2;

    HeightfieldCollider& terrain(std::function<float(int, int)> height) {
        SceneObject& t = object("Terrain", kCorner, "Terrain");
        auto& h = t.addComponent<HeightfieldCollider>();
        h.columns = 6;
        h.rows = 6;
        h.spacing = kSpacing;
        // Heights are stored row by row with the column changing fastest, so sample (c, r) is at
        // index r * 6 + c.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) h.heights.push_back(height(c, r));
        return h;
    }
};

TEST_F(HeightfieldTest, SphereRestsOnTheTerrainUnderIt) {
    // Flat at 4 but for one deep corner.
    terrain([](int c, int r) { return c == 0 && r == 0 ? -6.0f : 4.0f; });
    // Seven metres in along both axes is between samples 3 and 4, well away from the deep corner,
    // so the ball should rest at 1 + 4 + 0.5 = 5.5.
    SceneObject& s = object("Ball", kCorner + glm::vec3(7, 10, 7));
    ball(s);
    frames(300);
    EXPECT_NEAR(s.transform().position().y, kCorner.y + 4 + 0.5f, 0.02f);
    EXPECT_NEAR(s.transform().position().x, kCorner.x + 7, 1e-3f);
}

TEST_F(HeightfieldTest, RaysMeetTheSamplesWhereTheyWereGiven) {
    // A ramp rising along x, with one spike in the far corner.
    terrain([](int c, int r) { return c == 5 && r == 5 ? 30.0f : 0.5f * c; });
    struct Case {
        float x, z;  // from the corner, metres
    };
    // These points avoid the last cell, from 8 to 10 m on both axes, where the spike would raise
    // the surface.
    const Case cases[] = {{0.5f, 0.5f}, {4, 1}, {6.3f, 7.1f}, {8.8f, 2.2f}, {1, 9}};
    for (const Case& c : cases) {
        auto hit = world.raycast(kCorner + glm::vec3(c.x, 50, c.z), {0, -1, 0}, 100);
        ASSERT_TRUE(hit) << c.x << "," << c.z;
        EXPECT_EQ(hit->tag, "Terrain");
        // The ramp climbs 0.5 per column and columns are 2 m apart, so x = 6.3 gives 0.5 * 6.3 / 2
        // = 1.575 above the corner.
        EXPECT_NEAR(hit->point.y, kCorner.y + 0.5f * c.x / kSpacing, 1e-3f) << c.x << "," << c.z;
    }
    // Outside the grid there is no ground.
    EXPECT_FALSE(world.raycast(kCorner + glm::vec3(-0.5f, 50, 1), {0, -1, 0}, 100));
}

TEST_F(HeightfieldTest, TheShapeKeepsItsOwnHeights) {
    HeightfieldCollider& h = terrain([](int, int) { return 2.0f; });
    frames(1);
    // The frame above has built the shape. Bullet's heightfield shape reads the caller's memory
    // instead of copying it, so the collider needs a copy of its own: otherwise the ray would meet
    // 9s or freed memory, not 2.
    std::fill(h.heights.begin(), h.heights.end(), 9.0f);
    h.heights.clear();
    h.heights.shrink_to_fit();
    auto hit = world.raycast(kCorner + glm::vec3(3, 50, 3), {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, kCorner.y + 2, 1e-4f);
}

TEST_F(HeightfieldTest, BadGridIsLoggedAndInert) {
    platform::LogCapture log;
    HeightfieldCollider& h = terrain([](int, int) { return 0.0f; });
    // Taken away before the first frame, so the grid is one short of its 36 samples when the shape
    // is built. It must then be left out of the world, as the ray below finds.
    h.heights.pop_back();
    frames(1);
    EXPECT_TRUE(log.contains("HeightfieldCollider on Terrain: has 35 heights for 6 by 6 samples"));
    EXPECT_FALSE(world.raycast(kCorner + glm::vec3(3, 50, 3), {0, -1, 0}, 100));
}

// Boxes and balls tumbling onto each other: chaotic enough that any drift shows.
std::vector<float> tumble() {
    // Each call builds its own runtime and world, so nothing carries over from one run to the
    // next.
    platform::Runtime rt;
    PhysicsWorld world(rt);
    rt.addSystem(world);
    SceneObject& g = rt.createObject("Ground");
    g.transform().localPosition = {0, -0.5f, 0};
    g.addComponent<BoxCollider>().size = {40, 1, 40};
    std::vector<SceneObject*> pile;
    for (int i = 0; i < 30; ++i) {
        SceneObject& o = rt.createObject("Piece");
        // The small sideways offsets, repeating every five and every three pieces, keep the pile
        // from stacking straight, so small differences in contact grow.
        o.transform().localPosition = {0.13f * (i % 5), 1.0f + 1.1f * i, 0.07f * (i % 3)};
        o.transform().setLocalEulerAngles({7.0f * i, 11.0f * i, 3.0f * i});
        if (i % 2)
            o.addComponent<BoxCollider>().size = {0.8f, 0.5f, 1.1f};
        else
            o.addComponent<SphereCollider>().radius = 0.45f;
        o.addComponent<Rigidbody>().setDrag(0.1f);
        pile.push_back(&o);
    }
    rt.runFrames(400);
    std::vector<float> out;
    for (SceneObject* o : pile) {
        const glm::vec3 p = o->transform().position();
        const glm::quat q = o->transform().rotation();
        // Seven floats for each of the 30 pieces, 210 in all, so a difference in rotation alone
        // shows too.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(PhysicsDeterminism, TwoRunsEndBitForBitAlike) {
    const std::vector<float> a = tumble();
    const std::vector<float> b = tumble();
    ASSERT_EQ(a.size(), b.size());
    // Compares the bytes: a tolerance, or even ==, which takes 0 and -0 as equal, could hide a
    // first sign of drift.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The pile did move and spread, so the check above compared a real simulation.
    EXPECT_LT(a[1], 5.0f);
}

TEST_F(PhysicsTest, AFrameRunsAtMostThreeSteps) {
    struct Case {
        float frameStep;
        uint64_t steps;
    };
    // Steps are 1/60 s: 0.05 s holds three, while 0.1 s holds six and is cut to three. The last
    // case runs one step again, which shows that the time cut off is dropped, not saved for later
    // frames.
    const Case cases[] = {{1.0f / 60, 1}, {0.05f, 3}, {0.1f, 3}, {1.0f / 60, 1}};
    for (const Case& c : cases) {
        const uint64_t before = world.stepCount();
        rt.frame(c.frameStep);
        EXPECT_EQ(world.stepCount() - before, c.steps) << "frame of " << c.frameStep << " s";
    }
}

TEST(PhysicsRegistry, EveryComponentIsNamedWithItsFields) {
    // Registration has to come first, since the lookups below go by type name in the shared
    // registry.
    registerPhysicsComponents();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"Rigidbody", {"mass", "isKinematic", "drag"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "radius"}},
        {"CapsuleCollider", {"radius", "height"}},
        {"HeightfieldCollider", {"columns", "rows", "spacing", "heights"}},
        {"MeshCollider", {"isTrigger", "vertices", "indices", "across"}},
        {"CharacterController", {"radius", "height", "skinWidth", "slopeLimit"}},
        {"TriggerRelay", {"target"}},
    };
    for (const Case& c : cases) {
        const platform::TypeInfo* t = platform::ComponentRegistry::instance().find(c.type);
        ASSERT_TRUE(t) << c.type;
        for (const char* f : c.fields) EXPECT_TRUE(t->field(f)) << c.type << "." << f;
    }
}

}  // namespace
}  // namespace physicstest
