/*
 * Checks that the camera eases to a spot behind and above its target, looking at it, and that it
 * stays where it is when disabled or without a target.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Runtime.h"
#include "platform/vehicle/FollowCamera.h"

namespace {

using platform::SceneObject;
using platform::vehicle::FollowCamera;

struct FollowCameraTest : ::testing::Test {
    FollowCameraTest() {
        // Heading +x: "behind" is towards -x.
        car.transform().localPosition = {10, 0, 5};
        car.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        cam.target = &car;
    }
    platform::Runtime rt;
    SceneObject& car = rt.createObject("Car");
    SceneObject& camObject = rt.createObject("Camera");
    FollowCamera& cam = camObject.addComponent<FollowCamera>();
};

TEST_F(FollowCameraTest, EasesToASpotBehindAndAboveFacingTheTarget) {
    rt.runFrames(1);
    const glm::vec3 first = camObject.transform().position();
    // The spot is 6 behind the car's x of 10 and 2.5 up; after a single frame the camera must
    // still be more than 1 away from it.
    EXPECT_GT(glm::length(first - glm::vec3(4, 2.5f, 5)), 1.0f);  // eased, not snapped
    rt.runFrames(240);
    const glm::vec3 p = camObject.transform().position();
    EXPECT_NEAR(p.x, 10 - cam.distance, 0.01f);
    EXPECT_NEAR(p.y, cam.height, 0.01f);
    EXPECT_NEAR(p.z, 5, 0.01f);
    const glm::vec3 look = camObject.transform().forward();
    EXPECT_NEAR(glm::dot(look, glm::normalize(car.transform().position() - p)), 1.0f, 1e-3f);
}

TEST_F(FollowCameraTest, StaysPutWhenDisabledOrWithoutTarget) {
    // The disabled pass comes first because the end of the loop undoes it. The target is not set
    // again, so the pass without one has to be the last.
    for (bool disable : {true, false}) {
        camObject.transform().localPosition = {0, 0, 0};
        if (disable)
            cam.setEnabled(false);
        else
            cam.target.reset();
        rt.runFrames(30);
        EXPECT_EQ(camObject.transform().position(), glm::vec3(0))
            << (disable ? "disabled" : "no target");
        cam.setEnabled(true);
    }
}

}  // namespace
