/*
 * Drives the orbit camera and the walking character with scripted axes and buttons, then reads
 * back angles, positions, speeds and flags. A test loads a scene, sets the script, steps whole
 * frames of 1/60 s and compares. The two groups are coupled: the camera turns the character while
 * it walks, so a walking test can steer by writing the camera's yaw. Script values persist between
 * frames, so an axis stays deflected until a test sets it back.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "OnFootFixture.h"
#include "game/presentation/PlayerInputControllerC.h"
#include "game/presentation/PlayerMove.h"
#include "game/presentation/RPGCamera.h"

namespace presentationtest {
namespace {

using platform::input::Key;

// Heading in degrees about y, with 0 along +z and 90 along +x, hence x as the first argument of
// atan2.
float yawOf(const platform::SceneObject& o) {
    const glm::vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

class OrbitCamera : public OnFootTest {
protected:
    game::RPGCamera& cam() { return *camera->getComponent<game::RPGCamera>(); }
};

TEST_F(OrbitCamera, PitchStaysWithinItsLimits) {
    const struct {
        const char* what;
        float mouseY;
        int frames;
        float expected;
    } cases[] = {
        {"pulling down tilts up to yMaxLimit", -1, 40, 70},
        {"pushing up tilts down to yMinLimit", 1, 40, -10},
        {"a small push moves ySpeed x 0.02 a frame", 0.25f, 10, -6},
    };
    for (const auto& c : cases) {
        load();
        script.axis("Mouse Y", c.mouseY);
        frames(c.frames);
        script.axis("Mouse Y", 0);
        // With the axis at rest the angle must hold for a whole second, so any drift would show.
        // The small push gives 10 x 0.25 x 2.4 = 6 degrees down from level.
        frames(60);
        EXPECT_NEAR(cam().y, c.expected, 1e-4f) << c.what;
    }
}

TEST_F(OrbitCamera, PitchBeyondAFullTurnComesBackOnceBeforeTheClamp) {
    load();
    // Limits this wide let the wrap show by itself: -725 becomes -365, one turn and not two, which
    // the clamp then leaves alone.
    cam().yMinLimit = -720;
    cam().yMaxLimit = 720;
    for (auto [from, to] : {std::pair{-365.0f, -5.0f}, {365.0f, 5.0f}, {-725.0f, -365.0f}}) {
        cam().y = from;
        frames(1);
        EXPECT_FLOAT_EQ(cam().y, to) << "from " << from;
    }
}

TEST_F(OrbitCamera, TurningAloneLeavesTheCharacterFacingItsWay) {
    load();
    script.axis("Mouse X", 0.5f);
    frames(10);  // ten turns of 2.5 degrees
    script.axis("Mouse X", 0);
    frames(1);
    EXPECT_FLOAT_EQ(cam().x, 25.0f);
    EXPECT_NEAR(yawOf(*camera), 25.0f, 1e-3f);
    EXPECT_NEAR(yawOf(*player), 0.0f, 1e-3f) << "no movement axis was deflected";

    script.axis("Vertical", 0.5f);
    frames(2);
    EXPECT_NEAR(yawOf(*player), 25.0f, 1e-3f) << "walking turns it to the camera's heading";
}

TEST_F(OrbitCamera, SitsBehindAndAboveItsTargetLookingAtItsHeading) {
    load();
    const glm::vec3 p = camera->transform().position();
    const glm::vec3 t = feet();
    // target - (targetSide, 0, 1) x distance + (0, targetHeight, 0), unturned
    EXPECT_NEAR(p.x, t.x + 0.15f * 4, 1e-4f);
    EXPECT_NEAR(p.y, t.y + 1.2f, 1e-4f);
    EXPECT_NEAR(p.z, t.z - 4, 1e-4f);
}

TEST_F(OrbitCamera, OnlyAWallPullsItInFront) {
    // The slab spans z -3 to -2. Tagged Wall, it stops the camera 0.1 in front of the near face,
    // at -1.9; untagged, the camera keeps its full distance of 4 and stands beyond it.
    const struct {
        const char* tag;
        float expectedZ;
    } cases[] = {{"Wall", -2.0f + 0.1f}, {"Untagged", -4.0f}};
    for (const auto& c : cases) {
        // A slab whose near face is at z = -2, between the aim point and the camera.
        load(Json::array({{{"name", "Slab"},
                           {"tag", c.tag},
                           {"position", {0, 1, -2.5}},
                           {"components", Json::array({{{"type", "BoxCollider"},
                                                        {"fields", {{"size", {6, 4, 1}}}}}})}}}));
        EXPECT_NEAR(camera->transform().position().z, c.expectedZ, 1e-3f) << c.tag;
    }
}

TEST_F(OrbitCamera, WhileDisabledItNeitherTurnsNorFollowsAndKeepsItsAngles) {
    load();
    script.axis("Mouse X", 1);
    frames(3);
    const float yaw = cam().x;
    cam().setEnabled(false);
    const glm::vec3 parked = camera->transform().position();
    // Mouse X is still fully deflected, so a running camera would show both this move and a turn.
    player->transform().localPosition += glm::vec3(5, 0, 0);
    frames(5);
    EXPECT_EQ(cam().x, yaw);
    EXPECT_EQ(camera->transform().position(), parked);
    cam().setEnabled(true);
    // The axis must rest before the next frame, or the enabled camera would add a turn to the yaw
    // it kept.
    script.axis("Mouse X", 0);
    frames(1);
    EXPECT_FLOAT_EQ(cam().x, yaw);
}

class Walking : public OnFootTest {
protected:
    game::PlayerMove& move() { return *player->getComponent<game::PlayerMove>(); }
    game::PlayerInputControllerC& sprinter() {
        return *player->getComponent<game::PlayerInputControllerC>();
    }
};

// The camera turns the character as it walks, so forward is where the camera looks.
TEST_F(Walking, WalksAlongItsOwnAxesAtItsSpeed) {
    load();
    // A yaw of 90 makes +x forward. One step covers 6 / 60 = 0.1, so the first goes along +z and
    // the other 59 add up to 5.9 along +x.
    camera->getComponent<game::RPGCamera>()->x = 90;
    const glm::vec3 start = feet();
    script.axis("Vertical", 1);
    frames(60);
    const glm::vec3 moved = feet() - start;
    // Its first step still goes the old way: the camera turns it after the frame's updates.
    EXPECT_NEAR(moved.x, 5.9f, 0.02f) << "forward is +x once turned a quarter right";
    EXPECT_NEAR(moved.z, 0.1f, 0.02f);
    EXPECT_NEAR(moved.y, 0.0f, 0.02f);
}

TEST_F(Walking, HoldingJumpJumpsAgainAtEveryLanding) {
    load();
    script.button("Jump", true);
    int takeOffs = 0;
    float top = 0;
    bool wasUp = false;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        const bool up = feet().y > 0.05f;
        // Counting only the change from down to up makes one flight one take-off. In the 3 s run
        // they fall near 0, 0.8, 1.6 and 2.4 s; a fifth would come at 3.2 s.
        if (up && !wasUp) ++takeOffs;
        wasUp = up;
        top = std::max(top, feet().y);
    }
    // Each jump lasts 2 x jumpSpeed / gravity = 0.8 s and rises jumpSpeed^2 / (2 gravity).
    EXPECT_EQ(takeOffs, 4);
    // A flight of 0.8 s that rises 1.6 means jumpSpeed 8 and gravity 20; the tolerance leaves room
    // for the discrete steps.
    EXPECT_NEAR(top, 1.6f, 0.15f);
}

TEST_F(Walking, AJumpKeepsTheDirectionItLeftTheGroundWith) {
    load();
    script.axis("Vertical", 1).button("Jump", true);
    frames(3);
    // Both inputs go to rest in mid-flight, so forward motion after this has to come from the
    // direction kept since take-off.
    script.axis("Vertical", 0).button("Jump", false);
    frames(2);
    ASSERT_GT(feet().y, 0.1f);
    const float z = feet().z;
    frames(10);
    EXPECT_NEAR(feet().z - z, 6.0f * 10 / 60, 0.02f) << "still moving forward in the air";
    EXPECT_FLOAT_EQ(move().moveDirection.z, 6.0f);
}

TEST_F(Walking, ASprintStartsOnlyAtFullForwardOnTheGround) {
    const struct {
        const char* what;
        float vertical;
        bool airborne;
        bool sprints;
    } cases[] = {
        {"full forward on the ground", 1.0f, false, true},
        {"not quite full forward", 0.85f, false, false},
        {"in the air", 1.0f, true, false},
    };
    for (const auto& c : cases) {
        load();
        script.axis("Vertical", c.vertical);
        frames(2);
        if (c.airborne) {
            // Five frames are well inside the 48 of a whole jump, so Sprint goes down while the
            // character is still up.
            script.button("Jump", true);
            frames(5);
            script.button("Jump", false);
        }
        script.button("Sprint", true);
        frames(1);
        EXPECT_EQ(sprinter().sprint, c.sprints) << c.what;
        EXPECT_FLOAT_EQ(move().speed, 6.0f) << c.what << ": the speed changes a frame later";
        frames(1);
        EXPECT_FLOAT_EQ(move().speed, c.sprints ? 12.0f : 6.0f) << c.what;
        script.button("Sprint", false);
        frames(60);
    }
}

TEST_F(Walking, EachWayOutOfASprintGivesTheWalkingSpeedBack) {
    const struct {
        const char* what;
        void (*end)(platform::input::ScriptedInput&);
    } cases[] = {
        {"letting go of Sprint", [](auto& s) { s.button("Sprint", false); }},
        {"forward dropping below 0.02", [](auto& s) { s.axis("Vertical", 0.01f); }},
        {"pressing Fire1", [](auto& s) { s.button("Fire1", true); }},
        {"releasing left Shift",
         [](auto& s) { s.press(Key::LeftShift).release(Key::LeftShift, 1); }},
    };
    for (const auto& c : cases) {
        load();
        script.axis("Vertical", 1);
        frames(2);
        script.button("Sprint", true);
        frames(3);
        ASSERT_TRUE(sprinter().sprint) << c.what;
        ASSERT_FLOAT_EQ(move().speed, 12.0f);
        // Sprint stays held in all cases but the first, so there the flag must drop through the
        // case's own condition. The three frames that follow also cover the one-frame lag of the
        // speed.
        c.end(script);
        frames(3);
        EXPECT_FALSE(sprinter().sprint) << c.what;
        EXPECT_FLOAT_EQ(move().speed, 6.0f) << c.what;
        script.button("Sprint", false).button("Fire1", false).axis("Vertical", 0);
        frames(2);
    }
}

}  // namespace
}  // namespace presentationtest
