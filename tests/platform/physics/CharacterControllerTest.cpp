/*
 * Moves a CharacterController by repeated move calls against boxes and checks where it stops,
 * whether it counts as grounded and what a trigger sees of it. A move is a displacement, not a
 * speed, and shows in the transform without a frame being run. Frames run only after a walker is
 * destroyed and where a trigger has to report.
 */
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterController.h"

namespace physicstest {
namespace {

// A 2 m capsule standing on the ground (its object at its middle) and a wall whose face is at
// x = 4.5.
class CharacterTest : public PhysicsTest {
protected:
    CharacterTest() {
        ground();
        box(object("Wall", {5, 2, 0}, "Wall"), {1, 4, 20});
    }
    CharacterController& character(glm::vec3 at) {
        SceneObject& o = object("Walker", at, "Player");
        return o.addComponent<CharacterController>();
    }
};

TEST_F(CharacterTest, FallsUntilGroundedAndStaysOnTheGround) {
    CharacterController& c = character({0, 4, 0});
    c.move({0, -0.1f, 0});
    EXPECT_FALSE(c.isGrounded());
    // Sixty steps of 0.2 m ask for 12 m where about 3 m are free, so the capsule goes on being
    // pushed into the floor long after it lands.
    for (int i = 0; i < 60; ++i) c.move({0, -0.2f, 0});
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.object().transform().position().y, 1.0f, 0.03f);
    EXPECT_GE(c.object().transform().position().y, 1.0f);
}

TEST_F(CharacterTest, WallsStopAndSlide) {
    struct Case {
        const char* name;
        glm::vec3 step;
        glm::vec3 end;  // after 40 steps
    };
    // Forty steps of 0.25 m would reach x = 10, through the wall. The capsule stops at 4, its
    // radius of 0.5 short of the face at 4.5, while the z part of the step still adds up: 40 * 0.1
    // = 4.
    const Case cases[] = {
        {"open ground", {0.05f, 0, 0.05f}, {2, 1, 2}},
        {"straight into the wall", {0.25f, 0, 0}, {4, 1, 0}},
        {"along the wall", {0.25f, 0, 0.1f}, {4, 1, 4}},
    };
    for (const Case& c : cases) {
        CharacterController& walker = character({0, 1.01f, 0});
        // The small downward part presses the walker onto the floor in each step, so that
        // isGrounded has a contact to report.
        for (int i = 0; i < 40; ++i) walker.move(c.step + glm::vec3(0, -0.05f, 0));
        const glm::vec3 p = walker.object().transform().position();
        EXPECT_NEAR(p.x, c.end.x, 0.05f) << c.name;
        EXPECT_NEAR(p.y, c.end.y, 0.05f) << c.name;
        EXPECT_NEAR(p.z, c.end.z, 0.05f) << c.name;
        EXPECT_LE(p.x, 4.0f) << c.name;
        EXPECT_TRUE(walker.isGrounded()) << c.name;
        // The next case starts a walker at the same place, so this one has to be gone by then.
        rt.destroy(walker.object());
        frames(1);
    }
}

TEST_F(CharacterTest, GroundTooSteepToStandOnStillTouchesBelow) {
    SceneObject& ramp = object("Ramp", {-10, 0, 0});
    ramp.transform().localRotation = glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    box(ramp, {10, 1, 10});
    const struct {
        const char* what;
        glm::vec3 at;
        bool grounded, below;
    } cases[] = {
        {"on flat ground", {0, 1.01f, 0}, true, true},
        {"on the 60 degree ramp", {-10, 2.6f, 0}, false, true},
        {"in the air", {0, 8, 0}, false, false},
    };
    for (const auto& c : cases) {
        CharacterController& walker = character(c.at);
        for (int i = 0; i < 10; ++i) walker.move({0, -0.05f, 0});
        EXPECT_EQ(walker.isGrounded(), c.grounded) << c.what;
        EXPECT_EQ(walker.touchesGroundBelow(), c.below) << c.what;
        rt.destroy(walker.object());
        frames(1);
    }
}

struct TagLog : platform::Component {
    std::vector<std::string> tags;
    void onTriggerEnter(platform::Collider& other) override {
        tags.push_back(other.object().tag());
    }
};

TEST_F(CharacterTest, WalksThroughTriggersAndIsSeenByThem) {
    SceneObject& gate = object("Gate", {2, 5, 0}, "Finish");
    box(gate, {1, 20, 4}, true);
    auto& log = gate.addComponent<TagLog>();
    CharacterController& c = character({0, 1.01f, 0});
    // Thirty steps of 0.1 m carry the walker from 0 to 3, right through the gate between 1.5 and
    // 2.5. A frame after each move lets the physics step notice the overlap, yet the enter is
    // logged once.
    for (int i = 0; i < 30; ++i) {
        c.move({0.1f, -0.01f, 0});
        frames(1);
    }
    EXPECT_NEAR(c.object().transform().position().x, 3.0f, 1e-3f);
    EXPECT_EQ(log.tags, std::vector<std::string>{"Player"});
}

}  // namespace
}  // namespace physicstest
