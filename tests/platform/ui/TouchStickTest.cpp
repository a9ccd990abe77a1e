/*
 * Sends pointer events to a stick and a look pad on one canvas and reads the outcome back as input
 * axes. The path runs from the event system through the widget under the finger to the input
 * object, so a test sends its events, runs a frame and then reads axes() or look(). Pointer ids
 * stand for fingers, and a finger stays down across frames until its pointerUp.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

namespace {

using namespace platform;
using namespace platform::ui;

// A 1280x720 canvas: a look pad over the whole screen, a stick of radius 80 at (200, 200) on top.
struct OnFootTouch : ::testing::Test {
    OnFootTouch() {
        SceneObject& canvas = rt.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& padObject = widget(canvas, "Look", {640, 360}, {1280, 720});
        pad = &padObject.addComponent<TouchLookPad>();
        stickObject = &widget(canvas, "Stick", {200, 200}, {240, 240});
        stick = &stickObject->addComponent<TouchStick>();
        knob = &widget(*stickObject, "Knob", {0, 0}, {80, 80});
        // widget() anchors to the parent's corner; the knob is re-anchored to the middle of the
        // stick so that its anchoredPosition is the tilt offset itself, zero at rest.
        knob->getComponent<RectTransform>()->anchorMin = {0.5f, 0.5f};
        knob->getComponent<RectTransform>()->anchorMax = {0.5f, 0.5f};
        // A press at the centre then hits the stick's own image and not the knob lying over it.
        knob->getComponent<Image>()->raycastTarget = false;
        stick->knob = knob;
        rt.frame();
    }
    SceneObject& widget(SceneObject& parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        SceneObject& o = rt.createObject(name, &parent);
        auto& r = o.addComponent<RectTransform>();
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = centre;
        r.sizeDelta = size;
        o.addComponent<Image>();
        return o;
    }
    glm::vec2 axes() const { return {in.axis("Horizontal"), in.axis("Vertical")}; }
    glm::vec2 look() const { return {in.axis("Mouse X"), in.axis("Mouse Y")}; }

    // rt comes first because in and events are constructed from it; members are destroyed in
    // reverse order, so it also goes last.
    Runtime rt;
    input::ScriptedInput scripted;
    input::Input in{rt, scripted};
    EventSystem events{rt};
    TouchLookPad* pad = nullptr;
    SceneObject* stickObject = nullptr;
    TouchStick* stick = nullptr;
    SceneObject* knob = nullptr;
};

TEST_F(OnFootTouch, TheStickTiltsByItsOffsetUpToFullAndCentresWhenLetGo) {
    const struct {
        const char* what;
        glm::vec2 to;
        glm::vec2 expected;
    } cases[] = {
        {"half way up", {200, 240}, {0, 0.5f}},
        {"full right", {280, 200}, {1, 0}},
        {"far beyond the rim stays at full tilt", {200, 600}, {0, 1}},
        {"down and left", {152, 136}, {-0.6f, -0.8f}},
    };
    // Tilt is the offset from the centre over the radius: (152, 136) is (-48, -64) away, which
    // over 80 gives (-0.6, -0.8). A 400 unit drag would give 5 and is cut to 1.
    for (const auto& c : cases) {
        events.pointerDown(1, {200, 200});
        events.pointerMove(1, c.to);
        rt.frame();
        EXPECT_NEAR(axes().x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(axes().y, c.expected.y, 1e-4f) << c.what;
        const glm::vec2 k = knob->getComponent<RectTransform>()->anchoredPosition;
        EXPECT_NEAR(glm::length(k - c.expected * 80.0f), 0, 1e-3f) << c.what << ": the knob";
        EXPECT_EQ(look(), glm::vec2(0)) << c.what << ": the stick's drag is not a look";
        events.pointerUp(1, c.to);
        rt.frame();
        EXPECT_EQ(axes(), glm::vec2(0)) << c.what;
    }
}

TEST_F(OnFootTouch, HidingTheStickUnderAFingerCentresIt) {
    events.pointerDown(1, {200, 200});
    events.pointerMove(1, {200, 280});
    rt.frame();
    ASSERT_FLOAT_EQ(axes().y, 1);
    // No pointerUp is sent, so the centring can come only from the deactivation.
    stickObject->setActive(false);
    rt.frame();
    EXPECT_FLOAT_EQ(axes().y, 0);
}

TEST_F(OnFootTouch, ADragOnThePadLooksForOneFrameAndTwoFingersAddUp) {
    pad->sensitivity = 0.02f;
    events.pointerDown(2, {800, 400});
    // Both moves fall before one frame and add up: 25 * 0.02 = 0.5 across and -20 * 0.02 = -0.4
    // down.
    events.pointerMove(2, {815, 400});  // past the drag threshold: a drag of 15 right
    events.pointerMove(2, {825, 380});  // 10 right, 20 down
    rt.frame();
    EXPECT_NEAR(look().x, 0.5f, 1e-4f) << "25 units right";
    EXPECT_NEAR(look().y, -0.4f, 1e-4f) << "20 units down";
    rt.frame();
    EXPECT_EQ(look(), glm::vec2(0)) << "a still finger turns nothing";

    events.pointerDown(3, {400, 600});
    // Finger 2 is still dragging, so even 1 unit counts: 0.02 across, while finger 3 adds 12 *
    // 0.02 = 0.24 up.
    events.pointerMove(2, {826, 380});
    events.pointerMove(3, {400, 612});  // a drag of 12 up
    rt.frame();
    EXPECT_NEAR(look().x, 0.02f, 1e-4f);
    EXPECT_NEAR(look().y, 0.24f, 1e-4f);
}

}  // namespace
