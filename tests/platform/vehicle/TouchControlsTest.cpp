/*
 * Puts a pedal and a steering wheel on a canvas and checks that finger presses on them come out as
 * a named button and an axis. Pointer events go in through the event system, the widgets turn them
 * into a held state or an angle, and the input object reports the result after a frame has run.
 * The tests therefore step the runtime between a pointer event and a reading of the input.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/SteeringWheelControl.h"
#include "platform/vehicle/TouchButton.h"

namespace {

using namespace platform;
using namespace platform::vehicle;

// A 1280x720 canvas with a gas pedal at the bottom right and a wheel at the bottom left.
struct TouchControls : ::testing::Test {
    TouchControls() {
        SceneObject& canvas = rt.createObject("Canvas");
        canvas.addComponent<ui::Canvas>();
        gas = &widget(canvas, "Gas", {1100, 150}, {150, 150});
        gas->addComponent<TouchButton>().button = "Gas";
        wheelObject = &widget(canvas, "Wheel", {200, 200}, {280, 280});
        wheel = &wheelObject->addComponent<SteeringWheelControl>();
        rt.frame();
    }
    SceneObject& widget(SceneObject& parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        SceneObject& o = rt.createObject(name, &parent);
        auto& r = o.addComponent<ui::RectTransform>();
        // Both anchors sit on one corner, so the position counts from that corner and sizeDelta is
        // the whole size. The tests can then touch at the same coordinates they place widgets at.
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = centre;
        r.sizeDelta = size;
        o.addComponent<ui::Image>();
        return o;
    }

    // The runtime is declared first because the input and event objects are built from it, and it
    // is destroyed after them.
    Runtime rt;
    input::ScriptedInput scripted;
    input::Input in{rt, scripted};
    ui::EventSystem events{rt};
    SceneObject* gas = nullptr;
    SceneObject* wheelObject = nullptr;
    SteeringWheelControl* wheel = nullptr;
};

TEST_F(TouchControls, APedalIsHeldWhileTouchedEvenWithASecondFingerOnTheWheel) {
    // What the widgets set reaches the driving code at the next frame's input.
    events.pointerDown(1, {1100, 150});
    rt.frame();
    EXPECT_TRUE(in.button("Gas"));
    events.pointerDown(2, {200, 320});  // top of the wheel
    events.pointerMove(2, {320, 200});  // a quarter turn to the right
    rt.frame();
    EXPECT_TRUE(in.button("Gas"));
    EXPECT_NEAR(wheel->angle(), 90, 1);
    // The axis is the angle over full lock: 90 of 120 degrees gives 0.75.
    EXPECT_NEAR(in.axis("SteerWheel"), 90.0f / 120.0f, 0.01f);
    events.pointerUp(2, {320, 200});
    rt.frame();
    EXPECT_TRUE(in.button("Gas")) << "lifting the other finger leaves the pedal down";
    events.pointerUp(1, {1100, 150});
    rt.frame();
    EXPECT_FALSE(in.button("Gas"));
}

TEST_F(TouchControls, TheWheelStopsAtFullLockAndSpringsBackWhenReleased) {
    events.pointerDown(1, {200, 320});
    // The turn is made in quarters, since a jump from the top straight to the left would look the
    // same as a quarter turn the other way.
    events.pointerMove(1, {320, 200});
    events.pointerMove(1, {200, 80});  // half a turn
    events.pointerMove(1, {80, 200});  // on round to three quarters: past the lock
    EXPECT_FLOAT_EQ(wheel->angle(), 120);
    rt.frame();
    EXPECT_FLOAT_EQ(in.axis("SteerWheel"), 1);
    events.pointerUp(1, {80, 200});
    rt.runFrames(10);
    EXPECT_LT(wheel->angle(), 120);
    rt.runFrames(60);
    EXPECT_EQ(wheel->angle(), 0);
    // The axis needs one more frame to follow the wheel's angle.
    rt.frame();
    EXPECT_EQ(in.axis("SteerWheel"), 0);
}

TEST_F(TouchControls, HidingTheControlsReleasesWhatWasHeld) {
    events.pointerDown(1, {1100, 150});
    events.pointerDown(2, {200, 320});
    events.pointerMove(2, {320, 200});
    rt.frame();
    // Without this the checks below would pass even if the pedal had never been down.
    ASSERT_TRUE(in.button("Gas"));
    gas->setActive(false);
    wheelObject->setActive(false);
    rt.frame();
    EXPECT_FALSE(in.button("Gas"));
    EXPECT_EQ(in.axis("SteerWheel"), 0);
}

}  // namespace
