/*
 * Checks a component that turns its object upright and draws it towards the middle of the ground
 * below, and the position slerp it uses. Each follower case builds a floor and one follower, runs
 * a single frame and compares tilt and position with that frame's small share of the way. The
 * cases differ in height above the floor and distance from its middle, the two quantities that
 * decide whether it turns or is pulled.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/rotationset.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace presentationtest {
namespace {

using platform::Json;

struct FollowerCase {
    std::string name;
    glm::vec3 position;  // over a flat floor whose top is y = 0 and whose middle is (0, -0.5, 0)
    float tilt;          // degrees about z
    bool turns;
    bool pulled;
};

class GroundFollower : public ::testing::TestWithParam<FollowerCase> {
protected:
    GroundFollower() {
        platform::physics::registerPhysicsComponents();
        platform::ComponentRegistry::instance().add<game::rotationset>("rotationset");
        rt.addSystem(physics);
    }
    static constexpr float kStep = 0.0625f;

    platform::Runtime rt;
    platform::physics::PhysicsWorld physics{rt};
};

// Angle between the object's up axis and the world's, without a sign. The clamp keeps a rounding
// error just above 1 from making acos return NaN.
float tiltOf(const platform::SceneObject& o) {
    const glm::vec3 up = o.transform().rotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

TEST_P(GroundFollower, TurnsUprightAboveHalfAUnitAndIsPulledOnlyFromMiddleDistances) {
    const FollowerCase& c = GetParam();
    Json scene = {
        {"objects",
         {{{"name", "Floor"},
           {"position", {0, -0.5, 0}},
           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {100, 1, 100}}}}}}}},
          {{"name", "Follower"},
           {"position", {c.position.x, c.position.y, c.position.z}},
           {"rotation", {0, 0, c.tilt}},
           {"components", {{{"type", "rotationset"}}}}}}}};
    rt.scenes().addSceneText("S", scene.dump());
    ASSERT_TRUE(rt.scenes().loadNow("S"));
    platform::SceneObject& follower = *rt.find("Follower");
    // A single step of 1/16 s: a turning follower goes from 30 to 30 x (1 - 0.0125) = 29.625
    // degrees, and a pulled one covers 0.01875 of its way.
    rt.frame(kStep);

    // One frame turns it by frame time x 0.2 of the way; the pull takes frame time x 0.3.
    EXPECT_NEAR(tiltOf(follower), c.turns ? c.tilt * (1 - kStep * 0.2f) : c.tilt, 1e-3f);
    const glm::vec3 now = follower.transform().position();
    if (c.pulled) {
        // The pull aims at the floor's middle in x but at the follower's own y and z, so it draws
        // sideways and not down.
        const glm::vec3 expected =
            game::slerpPositions(c.position, {0, c.position.y, c.position.z}, kStep * 0.3f);
        EXPECT_NEAR(glm::distance(now, expected), 0.0f, 1e-4f);
        EXPECT_LT(now.x, c.position.x);
    } else {
        EXPECT_EQ(now, c.position);
    }
}

// Distances are measured to the floor's middle at y -0.5: (4.33, 2, 0) is 5 away, (2, 2, 0) about
// 3.2 and (8, 2, 0) about 8.4. OnTheGround is 4.4 away, within pulling range, but its height of
// 0.3 rules out both effects.
INSTANTIATE_TEST_SUITE_P(
    SceneUtilities, GroundFollower,
    ::testing::Values(
        // The floor's middle 2.5 away: too near to pull.
        FollowerCase{"HoveringRightAboveTheMiddle", {0, 2, 0}, 30, true, false},
        FollowerCase{"HoveringFiveFromTheMiddle", {4.33f, 2, 0}, 30, true, true},
        FollowerCase{"LowEnoughNotToTurnButPulled", {4.33f, 0.5f, 0}, 0, false, true},
        FollowerCase{"OnTheGround", {4.33f, 0.3f, 0}, 30, false, false},
        FollowerCase{"BeyondTheRaysReach", {4.33f, 10.5f, 0}, 30, false, false},
        FollowerCase{"MiddleNoFartherThan3Point8", {2, 2, 0}, 0, false, false},
        FollowerCase{"MiddleAtLeast8Away", {8, 2, 0}, 0, false, false}),
    [](const auto& info) { return info.param.name; });

TEST(PositionSlerp, TurnsTheDirectionAndTakesTheLengthLinearly) {
    // Lengths 2 and 4 mix to 3, while a straight line between the points would pass at only about
    // 2.24 from the origin.
    const glm::vec3 half = game::slerpPositions({2, 0, 0}, {0, 4, 0}, 0.5f);
    EXPECT_NEAR(glm::length(half), 3.0f, 1e-5f);
    EXPECT_NEAR(half.x, half.y, 1e-5f) << "half way round the quarter circle";
    EXPECT_NEAR(glm::distance(game::slerpPositions({1, 0, 0}, {-1, 0, 0}, 1.0f), {-1, 0, 0}), 0.0f,
                1e-5f)
        << "opposite directions still arrive";
    // A zero vector has no direction to turn from, so the result is a plain mix: a quarter of 2 is
    // 0.5.
    EXPECT_EQ(game::slerpPositions({0, 0, 0}, {0, 2, 0}, 0.25f), glm::vec3(0, 0.5f, 0));
}

}  // namespace
}  // namespace presentationtest
