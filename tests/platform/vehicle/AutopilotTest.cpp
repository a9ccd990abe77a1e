#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TrackPath.h"

namespace {

using namespace platform::vehicle;
using platform::SceneObject;

constexpr float kPi = 3.14159265358979f;

// Builds a centre line on the ground from straights and arcs, heading +z from the origin.
struct PathBuilder {
    std::vector<glm::vec3> points{glm::vec3(0.0f)};
    float heading = 0;  // radians, positive towards +x

    PathBuilder& straight(float length) {
        const int n = std::max(1, static_cast<int>(std::ceil(length / 3)));
        const glm::vec3 from = points.back();
        const glm::vec3 dir(std::sin(heading), 0, std::cos(heading));
        for (int i = 1; i <= n; ++i) points.push_back(from + dir * (length * i / n));
        return *this;
    }
    // Positive degrees turn towards +x.
    PathBuilder& arc(float degrees, float radius) {
        const float total = degrees * kPi / 180;
        const int n = std::max(2, static_cast<int>(std::ceil(std::abs(total) * radius / 2)));
        const glm::vec3 from = points.back();
        const float sign = total > 0 ? 1.0f : -1.0f, h0 = heading;
        for (int i = 1; i <= n; ++i) {
            const float h = h0 + total * i / n;
            points.push_back(
                from + sign * radius *
                           glm::vec3(std::cos(h0) - std::cos(h), 0, std::sin(h) - std::sin(h0)));
        }
        heading = h0 + total;
        return *this;
    }
};

// A car on a flat floor (top at y = 0) at the origin facing +z, with a path and an autopilot;
// one physics step per frame.
struct Rig {
    Rig() {
        rt.addSystem(world);
        SceneObject& g = rt.createObject("Ground");
        g.transform().localPosition = {0, -0.5f, 0};
        g.addComponent<platform::physics::BoxCollider>().size = {2000, 1, 2000};
        carObject.transform().localPosition = {0, 1.2f, 0};
        pilot.car = &car;
        pilot.path = &path;
    }

    struct Outcome {
        float maxOffTrack = 0;  // metres from the centre line, in the ground plane
        float topSpeed = 0;     // km/h
        float seconds = 0;
        bool reachedEnd = false;
    };
    // Drives until the car stands still at the end of the path or time runs out; `watch`
    // sees the speed at each arc length.
    template <class Watch>
    Outcome drive(float maxSeconds, Watch watch) {
        Outcome r;
        const float end = path.length();
        for (int f = 0; f < static_cast<int>(maxSeconds * 60); ++f) {
            rt.runFrames(1);
            const glm::vec3 p = carObject.transform().position();
            const glm::vec3 q = path.pointAt(path.nearest(p));
            r.maxOffTrack = std::max(r.maxOffTrack, glm::length(glm::vec2(p.x - q.x, p.z - q.z)));
            r.topSpeed = std::max(r.topSpeed, car.speedKmh());
            watch(pilot.progress(), car.speedKmh());
            r.seconds = static_cast<float>(f + 1) / 60;
            if (pilot.progress() > end - 3 && std::abs(car.speedKmh()) < 1) {
                r.reachedEnd = true;
                break;
            }
        }
        return r;
    }
    Outcome drive(float maxSeconds) {
        return drive(maxSeconds, [](float, float) {});
    }

    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    SceneObject& carObject = rt.createObject("Car");
    CarController& car = carObject.addComponent<CarController>();
    SceneObject& pathObject = rt.createObject("Path");
    TrackPath& path = pathObject.addComponent<TrackPath>();
    SceneObject& pilotObject = rt.createObject("Pilot");
    Autopilot& pilot = pilotObject.addComponent<Autopilot>();
};

TEST(TrackPathTest, FindsArcLengthsPointsAndBends) {
    SceneObject o;
    TrackPath& p = o.addComponent<TrackPath>();
    // 10 m along +z, then 10 m along +x: a right-angle corner at (0, 0, 10).
    p.points = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {5, 0, 10}, {10, 0, 10}};
    EXPECT_FLOAT_EQ(p.length(), 20);
    struct Case {
        glm::vec3 at;
        float hint;
        float expected;
    };
    for (const Case c : {Case{{1, 3, 4}, -1, 4}, Case{{7, 0, 12}, -1, 17}, Case{{0, 0, -5}, -1, 0},
                         Case{{20, 0, 10}, -1, 20},
                         // Searching near the start only, the far leg is out of reach.
                         Case{{7, 0, 12}, 2, 10}})
        EXPECT_NEAR(p.nearest(c.at, c.hint, 5), c.expected, 1e-4f) << c.at.x << "," << c.at.z;
    EXPECT_EQ(p.pointAt(15), glm::vec3(5, 0, 10));
    EXPECT_EQ(p.pointAt(-3), glm::vec3(0, 0, 0));
    EXPECT_EQ(p.pointAt(99), glm::vec3(10, 0, 10));
    EXPECT_EQ(p.directionAt(12), glm::vec3(1, 0, 0));
    EXPECT_GT(p.curvatureAt(10), 0.1f);  // towards +x
    EXPECT_FLOAT_EQ(p.curvatureAt(3, 2), 0);
    // The cache follows a path that grows.
    p.points.push_back({10, 0, 20});
    EXPECT_FLOAT_EQ(p.length(), 30);
    EXPECT_LT(p.curvatureAt(20), -0.1f);  // back towards +z
    // A crest bends down, a dip up.
    p.points = {{0, 0, 0}, {0, 2, 10}, {0, 0, 20}};
    EXPECT_GT(p.crestAt(10, 5), 0);
    p.points = {{0, 0, 0}, {0, -2, 10}, {0, 0, 20}};
    EXPECT_LT(p.crestAt(10, 5), 0);
}

TEST(AutopilotTest, FollowsAnSCurveToItsEndInsideItsCorridor) {
    Rig t;
    t.path.points = PathBuilder().straight(20).arc(90, 25).arc(-120, 20).straight(40).points;
    const Rig::Outcome r = t.drive(40);
    EXPECT_TRUE(r.reachedEnd) << "after " << r.seconds << " s at " << t.pilot.progress();
    EXPECT_LT(r.maxOffTrack, 3.0f);  // a 6 m wide road
    EXPECT_GT(r.topSpeed, 40);
}

TEST(AutopilotTest, SlowsForAHairpinAndKeepsToIt) {
    Rig t;
    t.path.points = PathBuilder().straight(120).arc(180, 12).straight(60).points;
    const float hairpinFrom = 120, hairpinTo = 120 + kPi * 12;
    float fastest = 0, slowestInBend = 1e9f;
    const Rig::Outcome r = t.drive(60, [&](float s, float kmh) {
        if (s < hairpinFrom - 40) fastest = std::max(fastest, kmh);
        if (s > hairpinFrom && s < hairpinTo) slowestInBend = std::min(slowestInBend, kmh);
    });
    EXPECT_TRUE(r.reachedEnd);
    EXPECT_GT(fastest, 70);
    // About sqrt(grip * radius): well under half the speed of the straight.
    EXPECT_LT(slowestInBend, 40);
    EXPECT_LT(r.maxOffTrack, 3.0f);
}

TEST(AutopilotTest, RepeatsARunExactly) {
    const auto points = PathBuilder().straight(20).arc(60, 30).arc(-60, 30).straight(20).points;
    glm::vec3 ends[2];
    for (glm::vec3& end : ends) {
        Rig t;
        t.path.points = points;
        t.drive(6);
        end = t.carObject.transform().position();
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_GT(glm::length(ends[0]), 20);
}

TEST(AutopilotTest, WithoutACarOrAUsablePathDoesNothing) {
    struct Case {
        const char* name;
        bool withCar;
        int pathPoints;
    };
    for (const Case c :
         {Case{"no car", false, 10}, Case{"no path", true, -1}, Case{"one point", true, 1}}) {
        Rig t;
        if (!c.withCar) t.pilot.car.reset();
        const auto points = PathBuilder().straight(30).points;
        if (c.pathPoints < 0)
            t.pilot.path.reset();
        else
            t.path.points.assign(points.begin(), points.begin() + c.pathPoints);
        t.car.throttle = 0.25f;
        t.car.steer = -0.5f;
        t.rt.runFrames(120);
        EXPECT_EQ(t.car.throttle, 0.25f) << c.name;
        EXPECT_EQ(t.car.steer, -0.5f) << c.name;
        EXPECT_EQ(t.car.brake, 0) << c.name;
    }
}

}  // namespace
