#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/OnFootControls.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/SceneObject.h"

namespace {

using namespace platform;
using namespace platform::input;

struct OnFoot : ::testing::Test {
    OnFoot() : controls(rt.createObject("Controls").addComponent<OnFootControls>()) {}

    Runtime rt;
    ScriptedInput script;
    Input input{rt, script};
    OnFootControls& controls;
};

TEST_F(OnFoot, TheLeftStickWalksOnlyWhenItMoves) {
    script.axis(kLeftStickY, 0.5f);
    rt.runFrames(2);  // read in the first update, seen by everyone in the next frame
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.5f);
    input.setAxis("Vertical", 1);  // an on-screen stick takes over while the pad rests
    rt.runFrames(3);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
    script.axis(kLeftStickY, 0);
    rt.runFrames(2);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
}

TEST_F(OnFoot, TheRightStickLooksAtItsRateEveryFrameItIsHeld) {
    script.axis(kRightStickX, 1).axis(kRightStickY, -0.5f);
    rt.runFrames(2);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.6f);
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), -0.3f);
    input.addAxisDelta("Mouse X", 0.25f);  // a drag in the same frame adds to it
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.85f);
    script.axis(kRightStickX, 0).axis(kRightStickY, 0);
    rt.runFrames(2);
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0);
}

TEST_F(OnFoot, GoingAwayWithTheStickHeldStopsTheWalk) {
    script.axis(kLeftStickY, 1);
    rt.runFrames(2);
    controls.object().setActive(false);
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
}

}  // namespace
