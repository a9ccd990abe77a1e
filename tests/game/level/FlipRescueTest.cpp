/*
 * Lays a car on its roof or side in the fixture's level and steps simulated time to see when
 * FlipRescue sets it back on its wheels. turnOver() places the car, seconds() runs the game, and
 * the component's rescues counter tells whether it acted. Many of the waits end just short of or
 * just past two seconds of lying, so a change to that delay means working them out again.
 */
#include "LevelFixture.h"

#include <glm/gtc/constants.hpp>

namespace game {
namespace {

class FlipRescueTest : public LevelFixture {
protected:
    // Lays the car down on the floor, `roll` degrees about its length (180: on its roof).
    void turnOver(glm::vec3 at, float headingDegrees, float roll = 180) {
        car().transform().setPosition(at);
        car().transform().setLocalEulerAngles({0, headingDegrees, roll});
        // Motion left from before would roll or slide the car out of the pose it is given.
        body().setVelocity(glm::vec3(0.0f));
        body().setAngularVelocity(glm::vec3(0.0f));
    }
    platform::physics::Rigidbody& body() {
        return *car().getComponent<platform::physics::Rigidbody>();
    }
    // Height of the car's own up axis: 1 on its wheels, 0 on its side, -1 on its roof.
    float up() { return (car().transform().rotation() * glm::vec3(0, 1, 0)).y; }
    float heading() {
        const glm::vec3 f = car().transform().forward();
        return std::atan2(f.x, f.z);
    }
    int rescues() { return car().getComponent<FlipRescue>()->rescues; }
};

TEST_F(FlipRescueTest, ACarOnItsRoofIsRightedAfterTwoSecondsWhereItLiesFacingAlongTheTrack) {
    // Each car lands facing well away from the track's heading, 90 degrees against 0 and 200
    // against 45, so the rescue has to turn it as well as roll it over.
    const struct {
        const char* where;
        glm::vec3 at;
        float facing;    // degrees, as it lands
        float trackWay;  // radians: the track's heading there
    } cases[] = {
        {"on the straight", {5, 0.6f, 20}, 90, 0},
        {"in the bend", {30, 0.6f, 80}, 200, glm::quarter_pi<float>()},
    };
    for (const auto& c : cases) {
        startDriving(0, 0);
        turnOver(c.at, c.facing);
        seconds(1.8);
        EXPECT_EQ(rescues(), 0) << c.where << ": not before its time";
        EXPECT_LT(up(), 0) << c.where;
        // Read 1.8 s in; the 0.5 s and 1 s that follow make the 1.5 s the clock must have lost.
        const float clock = gm().timer;
        seconds(0.5);
        EXPECT_EQ(rescues(), 1) << c.where;
        seconds(1.0);
        EXPECT_GT(up(), 0.95f) << c.where << ": on its wheels";
        EXPECT_LT(glm::length(body().velocity()), 0.2f) << c.where << ": and still";
        const glm::vec3 p = car().transform().position();
        EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.at.x, c.at.z)), 1.0f) << c.where;
        // remainder() folds the difference into half a turn either way, so headings a full turn
        // apart count as equal.
        EXPECT_NEAR(std::remainder(heading() - c.trackWay, glm::two_pi<float>()), 0, 0.05f)
            << c.where;
        EXPECT_TRUE(gm().timerStart) << c.where;
        EXPECT_NEAR(gm().timer, clock - 1.5f, 0.05f) << c.where << ": the clock ran on";
        EXPECT_EQ(gm().runEnd(), GameManager::RunEnd::None) << c.where;
    }
}

TEST_F(FlipRescueTest, NoRescueWhileTheGameStandsOrAfterTheRunEnded) {
    const struct {
        const char* when;
        std::function<void(GameManager&)> stop, resume;
    } cases[] = {
        {"the clock stopped", [](GameManager& g) { g.timerStart = false; },
         [](GameManager& g) { g.timerStart = true; }},
        {"time stands still", [this](GameManager&) { runtime.time().setTimeScale(0); },
         [this](GameManager&) { runtime.time().setTimeScale(1); }},
        {"won", [](GameManager& g) { g.markWon(); }, nullptr},
        {"failed", [](GameManager& g) { g.markFailed(); }, nullptr},
    };
    for (const auto& c : cases) {
        startDriving(0, 0);
        turnOver({5, 0.6f, 20}, 90);
        seconds(0.5);
        c.stop(gm());
        seconds(4);
        EXPECT_EQ(rescues(), 0) << c.when;
        if (!c.resume) continue;
        c.resume(gm());
        // 0.5 s before the stop and 1.3 s after it make 1.8 s, still short of two; had the 4 s of
        // standing counted, the rescue would have come.
        seconds(1.3);
        EXPECT_EQ(rescues(), 0) << c.when << ": the stop counted nothing";
        seconds(1.0);
        EXPECT_EQ(rescues(), 1) << c.when << ": counted once it goes on";
    }
}

TEST_F(FlipRescueTest, ACarFallingUpsideDownCountsOnlyOnceItLies) {
    startDriving(0, 0);
    turnOver({5, 20, 20}, 0);  // two seconds of fall
    body().setVelocity({0, 0, 8});
    // About 2 s of falling and 1.5 s of lying: more than two seconds upside down, but fewer than
    // two on the ground.
    seconds(3.5);
    EXPECT_EQ(rescues(), 0) << "the fall is not time on its roof";
    EXPECT_LT(car().transform().position().y, 1.0f) << "landed";
    seconds(1.5);
    EXPECT_EQ(rescues(), 1);
}

TEST_F(FlipRescueTest, ACarThatTipsBackOntoItsWheelsStartsTheCountAgain) {
    startDriving(0, 0);
    turnOver({5, 1.0f, 20}, 0, 90);
    seconds(1.0);
    ASSERT_LT(up(), 0.3f) << "lying on its side";
    body().setVelocity({0, 3, 0});  // a bump rocks it back over
    body().setAngularVelocity({0, 0, -3.5f});
    seconds(1.0);
    ASSERT_GT(up(), 0.95f) << "back on its wheels by itself";
    EXPECT_EQ(rescues(), 0);
    seconds(2.0);
    EXPECT_EQ(rescues(), 0) << "a car on its wheels is left alone";

    // On its roof again: the second before counts for nothing.
    turnOver({5, 0.6f, 20}, 0);
    // Added to the second spent on its side this would make 2.5 s and bring a rescue, so the lack
    // of one shows that the count began again.
    seconds(1.5);
    EXPECT_EQ(rescues(), 0);
    seconds(0.8);
    EXPECT_EQ(rescues(), 1);
}

}  // namespace
}  // namespace game
