/*
 * Checks a button, a toggle and a slider in one loaded scene, both by pointer events and by direct
 * calls. SetUp wires the widgets to the call log and to each other through bindings, so an event
 * passes from the event system to a widget, then to its bindings, and ends in log, where the tests
 * compare what arrived. Pointer positions are screen coordinates with the canvas centre at (640,
 * 360).
 */
#include "UiScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace uitest {
namespace {

using platform::ui::Slider;
using platform::ui::Toggle;

class WidgetTest : public UiTest {
protected:
    void SetUp() override {
        // Three bindings on one click reach a log, an object outside the canvas and another
        // widget, so a single click exercises three kinds of target.
        Json fire = node(
            "Fire",
            Json::array(
                {rect({-300, 0}, {100, 100}), image(),
                 button(
                     {{"onClick",
                       Json::array({
                           {{"target", "#log"}, {"call", "CallLog.Add"}, {"arg", 2}},
                           {{"target", "#door"}, {"call", "SceneObject.SetActive"}, {"arg", false}},
                           {{"target", "#sound"}, {"call", "Toggle.SetIsOn"}, {"arg", true}},
                       })}})}));
        Json check = node("Check", Json::array({stretch(), image()}));
        check["id"] = "check";
        // The SetFlag binding has no "arg", so the call receives the toggle's new value; the
        // slider's SetLevel binding works the same way.
        Json sound = node(
            "Sound",
            Json::array({rect({0, 0}, {100, 100}),
                         image(),
                         {{"type", "Toggle"},
                          {"fields",
                           {
                               {"graphic", "#check"},
                               {"onValueChanged",
                                Json::array({{{"target", "#log"}, {"call", "CallLog.SetFlag"}}})},
                           }}}}),
            Json::array({check}));
        sound["id"] = "sound";
        // A 200 wide slider from 0 to 10 in whole steps, 300 right of centre: x 840..1040.
        Json fill = node("Fill", Json::array({stretch()}));
        fill["id"] = "fill";
        // Both x anchors are equal, which leaves a 20 wide strip of full height whose place is set
        // by the anchor alone.
        Json handle = node("Handle", Json::array({rect({0, 0}, {20, 0}, {0, 0}, {0, 1})}));
        handle["id"] = "handle";
        Json volume = node(
            "Volume",
            Json::array({rect({300, 0}, {200, 40}),
                         image(),
                         {{"type", "Slider"},
                          {"fields",
                           {
                               {"minValue", 0},
                               {"maxValue", 10},
                               {"value", 4},
                               {"wholeNumbers", true},
                               {"fillRect", "#fill"},
                               {"handleRect", "#handle"},
                               {"onValueChanged",
                                Json::array({{{"target", "#log"}, {"call", "CallLog.SetLevel"}}})},
                           }}}}),
            Json::array({fill, handle}));
        // Stands beside the canvas with no components, so switching it off leaves the widgets
        // untouched.
        Json door = node("Door", Json::array());
        door["id"] = "door";
        load(Json::array({canvas("Canvas", 0, Json::array({fire, sound, volume})), door}));
    }
    // Maps a share of the slider's width to a point on its middle line: 0.7 gives x = 840 + 140 =
    // 980.
    glm::vec2 volumeAt(float share) { return {840 + 200 * share, 360}; }
};

TEST_F(WidgetTest, ClickRunsTheSceneBindingsInOrder) {
    ASSERT_TRUE(events.clickObject(at("Canvas/Fire")).ok());
    EXPECT_EQ(log->total, 2);
    EXPECT_FALSE(at("Door").activeSelf());
    // The third call switched the toggle on through its scene operation, which notifies.
    EXPECT_TRUE(get<Toggle>("Canvas/Sound").isOn);
    EXPECT_EQ(log->flags, std::vector<bool>{true});

    // A press that leaves the button before the release is no click.
    events.pointerDown(0, {640 - 300, 360});
    events.pointerMove(0, {640, 100});
    events.pointerUp(0, {640, 100});
    // Still the 2 from the first click; another click would have made it 4.
    EXPECT_EQ(log->total, 2);
}

TEST_F(WidgetTest, ToggleNotifiesChangesOnlyAndShowsItsCheckMark) {
    auto& toggle = get<Toggle>("Canvas/Sound");
    auto& mark = get<platform::ui::Image>("Canvas/Sound/Check");
    EXPECT_FALSE(mark.enabled());  // off from the start

    ASSERT_TRUE(events.clickObject(at("Canvas/Sound")).ok());
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(mark.enabled());
    // The check mark is a raycast target too: the press lands on it and bubbles to the toggle.
    EXPECT_EQ(events.clickObject(at("Canvas/Sound")).hitPath, "Canvas/Sound/Check");
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(mark.enabled());
    EXPECT_EQ(log->flags, (std::vector<bool>{true, false}));

    toggle.setIsOn(false);  // no change, no call
    // The mark must follow the silent change too, although neither the log nor a listener hears of
    // it.
    toggle.setIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.enabled());
    int heard = 0;
    // True adds 10 and false adds 1, so a sum of 1 proves exactly one call, with false.
    toggle.addValueChangedListener([&](bool v) { heard += v ? 10 : 1; });
    toggle.setIsOn(false);
    // The silent switch to true left no entry between the two false values.
    EXPECT_EQ(log->flags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(heard, 1);

    toggle.interactable = false;
    EXPECT_EQ(events.clickObject(at("Canvas/Sound")).outcome,
              platform::ui::ClickReport::Outcome::NotInteractable);
    EXPECT_FALSE(toggle.isOn);
}

TEST_F(WidgetTest, SliderClampsRoundsAndFollowsThePointer) {
    auto& slider = get<Slider>("Canvas/Volume");
    auto& fill = get<platform::ui::RectTransform>("Canvas/Volume/Fill");
    auto& handle = get<platform::ui::RectTransform>("Canvas/Volume/Handle");
    EXPECT_FLOAT_EQ(slider.value, 4);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.4f);  // visuals follow the loaded value

    // 12 is clamped to 10, and 3.4 rounds to 3.
    slider.setValue(12);
    slider.setValue(3.4f);
    slider.setValue(3.2f);  // rounds to 3 again: no call
    EXPECT_EQ(log->levels, (std::vector<float>{10, 3}));

    // A press jumps to the pointer; dragging follows it, beyond the ends too.
    events.pointerDown(0, volumeAt(0.7f));
    EXPECT_FLOAT_EQ(slider.value, 7);
    events.pointerMove(0, volumeAt(0.2f));
    EXPECT_FLOAT_EQ(slider.value, 2);
    // The fill spans from the low end to the value, while the handle has both x anchors on the
    // value.
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.2f);
    EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.2f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.2f);
    // 0.2 of the 200 wide slider is 40 from its left edge at 840.
    EXPECT_FLOAT_EQ(fill.worldRect().max.x, 840 + 40);
    // Past the right end the value stops at the maximum; the pointer's height has no effect on a
    // horizontal slider.
    events.pointerMove(0, {2000, 0});
    EXPECT_FLOAT_EQ(slider.value, 10);
    events.pointerUp(0, {2000, 0});
    // One entry per change: the release at the same point adds none.
    EXPECT_EQ(log->levels, (std::vector<float>{10, 3, 7, 2, 10}));

    // If it still followed the pointer, the value would go to 5 and then to 1.
    slider.setInteractable(false);
    events.pointerDown(0, volumeAt(0.5f));
    events.pointerMove(0, volumeAt(0.1f));
    events.pointerUp(0, volumeAt(0.1f));
    EXPECT_FLOAT_EQ(slider.value, 10);
}

TEST_F(WidgetTest, SliderDirectionsMapThePointer) {
    auto& slider = get<Slider>("Canvas/Volume");
    // With whole steps 7.5 could not be held.
    slider.wholeNumbers = false;
    slider.direction = platform::ui::SliderDirection::RightToLeft;
    // A quarter from the left is three quarters from the right, where the range now starts: 0.75 *
    // 10 = 7.5. The fill grows from the right edge, so its anchors run from 0.25 to 1.
    events.pointerDown(0, volumeAt(0.25f));
    EXPECT_FLOAT_EQ(slider.value, 7.5f);
    auto& fill = get<platform::ui::RectTransform>("Canvas/Volume/Fill");
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);
    // Ends this gesture before the direction changes, so the next press starts a new one.
    events.pointerUp(0, volumeAt(0.25f));

    slider.direction = platform::ui::SliderDirection::BottomToTop;
    events.pointerDown(0, {940, 360});  // halfway up
    EXPECT_FLOAT_EQ(slider.value, 5.0f);
    // Followed at once, 365 would give 25 / 40 * 10 = 6.25; the slider is 40 high, from y = 340 to
    // 380.
    events.pointerMove(0, {940, 365});
    EXPECT_FLOAT_EQ(slider.value, 5.0f);  // still under the drag threshold
    events.pointerMove(0, {940, 340 + 40 * 0.9f});
    EXPECT_FLOAT_EQ(slider.value, 9.0f);
}

}  // namespace
}  // namespace uitest
