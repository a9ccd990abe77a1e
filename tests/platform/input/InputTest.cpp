/*
 * Drives an Input frame by frame with scripted events and checks what a game would read from it.
 * Events are queued in a ScriptedInput, with an optional offset counted from the next frame. Each
 * rt.frame() takes in the events that are due and settles the state, which then stays readable
 * until the next frame. Most tests share the fixture's runtime, script and input, so keys and axes
 * stay held until the test releases them. The last test looks after Inputs of its own, to see
 * which one is current.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;
using namespace platform::input;

namespace {

// What a game component saw of one key in each of its updates.
struct KeySeen {
    bool down, held, up;
    bool operator==(const KeySeen&) const = default;
};

// Lets a failed comparison print the three flags by name.
std::ostream& operator<<(std::ostream& os, const KeySeen& k) {
    return os << "{down " << k.down << ", held " << k.held << ", up " << k.up << "}";
}

class KeyWatcher : public Component {
public:
    Key key = Key::Space;
    std::vector<KeySeen> seen;
    void onUpdate() override {
        // Reads the input from inside an update, so the test also shows that a frame's events are
        // taken in before components run.
        const Input& in = Input::current();
        seen.push_back({in.keyDown(key), in.key(key), in.keyUp(key)});
    }
};

class Frames : public ::testing::Test {
protected:
    // The input as a component sees it in one update.
    KeySeen keyNow(Key k) const { return {input.keyDown(k), input.key(k), input.keyUp(k)}; }

    // The order matters: the input is built from the two members above it and is destroyed before
    // them.
    Runtime rt;
    ScriptedInput script;
    Input input{rt, script};
};

TEST_F(Frames, ComponentsSeeDownAndUpForExactlyOneFrame) {
    auto& watcher = rt.createObject("Watcher").addComponent<KeyWatcher>();
    // The numbers are frame offsets: idle in frame 0, down in frame 1, held through frame 2, up in
    // frame 3.
    script.press(Key::Space, 1).release(Key::Space, 3);
    rt.runFrames(5);
    const std::vector<KeySeen> expected = {{false, false, false},
                                           {true, true, false},
                                           {false, true, false},
                                           {false, false, true},
                                           {false, false, false}};
    EXPECT_EQ(watcher.seen, expected);
}

TEST_F(Frames, KeyEdgeCases) {
    using Events = std::vector<std::vector<KeyEvent>>;  // per frame
    // The rule behind these cases: a press is never lost. When a key goes down and up inside one
    // frame, the up is held back to the next, so a quick tap is still seen. If the key ends the
    // frame pressed again, it stays held and no late up follows.
    const struct {
        const char* what;
        Events events;
        // May be longer than the events. The extra frames have no input and show how the state
        // settles.
        std::vector<KeySeen> expected;
    } cases[] = {
        {"press and release inside one frame still shows the press",
         {{{Key::A, true}, {Key::A, false}}},
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"press, release, press inside one frame stays held",
         {{{Key::A, true}, {Key::A, false}, {Key::A, true}}},
         {{true, true, false}, {false, true, false}, {false, true, false}}},
        {"a repeated press while held is no new down",
         {{{Key::A, true}}, {{Key::A, true}}},
         {{true, true, false}, {false, true, false}}},
        {"release and press again inside one frame",
         {{{Key::A, true}}, {{Key::A, false}, {Key::A, true}}},
         {{true, true, false}, {true, true, true}, {false, true, false}}},
        {"a release of a key never pressed is nothing",
         {{{Key::A, false}}},
         {{false, false, false}}},
    };
    for (const auto& c : cases) {
        // Its own runtime, script and input for each case, so no key is still held from the one
        // before.
        Runtime runtime;
        ScriptedInput s;
        Input in(runtime, s);
        // Everything is queued before the first frame, with the index in the table as its offset.
        for (size_t f = 0; f < c.events.size(); ++f)
            for (const auto& e : c.events[f]) s.event(e, static_cast<int>(f));
        for (size_t f = 0; f < c.expected.size(); ++f) {
            runtime.frame();
            EXPECT_EQ((KeySeen{in.keyDown(Key::A), in.key(Key::A), in.keyUp(Key::A)}),
                      c.expected[f])
                << c.what << ", frame " << f;
        }
    }
}

TEST_F(Frames, RawAxesComeFromTheKeysOfTheTable) {
    const struct {
        std::vector<Key> held;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},           {{Key::Right}, 1, 0},
        {{Key::D}, 1, 0},     {{Key::Left}, -1, 0},
        {{Key::A}, -1, 0},    {{Key::Left, Key::D}, 0, 0},
        {{Key::Up}, 0, 1},    {{Key::W, Key::D}, 1, 1},
        {{Key::S}, 0, -1},    {{Key::Down, Key::Up}, 0, 0},
        {{Key::Space}, 0, 0},
    };
    for (const auto& c : cases) {
        // Opposite keys are held together and cancel out, as Left and D do, while the two axes do
        // not affect each other.
        for (Key k : c.held) script.press(k);
        rt.frame();
        EXPECT_EQ(input.axisRaw("Horizontal"), c.horizontal) << c.held.size() << " keys";
        EXPECT_EQ(input.axisRaw("Vertical"), c.vertical) << c.held.size() << " keys";
        // Releasing and running one more frame brings the axes back to rest for the next case.
        for (Key k : c.held) script.release(k);
        rt.frame();
    }
}

TEST_F(Frames, SmoothedAxisEasesInSnapsOnReversalAndFallsBackToRest) {
    // The default table eases at 3 units a second; a frame is 1/60 s.
    const float step = 3.0f / 60.0f;
    script.press(Key::Right);
    rt.frame();
    EXPECT_NEAR(input.axis("Horizontal"), step, 1e-5f);
    EXPECT_EQ(input.axisRaw("Horizontal"), 1.0f);
    // 20 frames of 0.05 reach full deflection. The other frames would overshoot if the value did
    // not stop at exactly 1.
    rt.runFrames(30);
    EXPECT_EQ(input.axis("Horizontal"), 1.0f) << "stops at full deflection";

    script.release(Key::Right).press(Key::Left);
    // Plain easing would only go from 1 down to 0.95. The snap drops the value to 0 first, so one
    // step ends at -0.05.
    rt.frame();
    EXPECT_NEAR(input.axis("Horizontal"), -step, 1e-5f) << "reversal jumps through zero";

    script.release(Key::Left);
    // One frame is enough, as the value is just one step from rest. It must stop there and not
    // swing to the other side.
    rt.frame();
    EXPECT_NEAR(input.axis("Horizontal"), 0.0f, 1e-5f) << "gravity brings it back to rest";

    // Without smoothing the value is the raw one from the first frame.
    input.setMap(InputMap::defaults().axis({"Horizontal", {Key::Left}, {Key::Right}, 0, 0, false}));
    script.press(Key::Right);
    rt.frame();
    EXPECT_EQ(input.axis("Horizontal"), 1.0f);
}

TEST_F(Frames, AxesSetDirectlyAddToTheKeysFromTheNextFrame) {
    input.setAxis("Horizontal", 0.4f);
    EXPECT_EQ(input.axis("Horizontal"), 0.0f) << "a direct value waits for the next frame";
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.4f);
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.4f);

    // The direct 0.4 is still set, since it holds until it is changed, so the key brings the sum
    // to 1.4 before the clamp.
    script.press(Key::Right);
    rt.frame();
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.0f) << "the sum is clamped";

    // Far out of range, so it must read as -1.
    input.setAxis("Steer", -7.0f);  // a name only an on-screen control knows
    script.axis("Throttle", 0.75f);
    rt.frame();
    EXPECT_EQ(input.axis("Steer"), -1.0f);
    EXPECT_FLOAT_EQ(input.axis("Throttle"), 0.75f);
    // A name nobody has set reads as rest rather than as an error.
    EXPECT_EQ(input.axis("Nobody"), 0.0f);
}

TEST_F(Frames, AxisDeltasLastOneFrameAndAddToWhatIsHeld) {
    script.axis("Mouse X", 0.25f);  // a held stick
    input.addAxisDelta("Mouse X", 0.125f);
    input.addAxisDelta("Mouse X", 0.25f);  // a second drag in the same frame
    // Has to be dropped: added in, it would turn the whole sum into NaN. What remains is 0.25 +
    // 0.125 + 0.25 = 0.625.
    input.addAxisDelta("Mouse X", std::nanf(""));
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.625f);
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.25f) << "the deltas were for one frame";
    // With the held 0.25 the sum is 2.25, which is cut to 1.
    input.addAxisDelta("Mouse X", 2);
    rt.frame();
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 1) << "clamped like every axis";
}

TEST_F(Frames, TheOnFootButtonsHaveKeysAndControllerButtons) {
    const struct {
        const char* button;
        Key key;
    } cases[] = {{"Jump", Key::Space},       {"Jump", Key::PadA},
                 {"Sprint", Key::LeftShift}, {"Sprint", Key::PadLeftShoulder},
                 {"Fire1", Key::LeftCtrl},   {"Fire1", Key::PadX}};
    for (const auto& c : cases) {
        script.tap(c.key);
        rt.frame();
        EXPECT_TRUE(input.buttonDown(c.button)) << c.button << " by " << keyName(c.key);
        // Lets the tap's release through. Jump comes twice in a row, and the second key counts as
        // a new down only if the first is up.
        rt.frame();
    }
}

TEST_F(Frames, NamedButtonsFromKeysAndFromOnScreenControls) {
    script.tap(Key::Space);
    // Unlike the tap beside it, this stays pressed until something sets it to false, so Brake is
    // still held in the next frame.
    input.setButton("Brake", true);
    rt.frame();
    EXPECT_TRUE(input.buttonDown("Jump"));
    EXPECT_TRUE(input.button("Jump"));
    EXPECT_TRUE(input.buttonDown("Brake"));
    rt.frame();
    EXPECT_TRUE(input.buttonUp("Jump"));
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_FALSE(input.buttonDown("Brake"));
    EXPECT_TRUE(input.button("Brake"));
    // Released by the script although it was pressed on the input itself: both ways reach the same
    // button.
    script.button("Brake", false);
    rt.frame();
    EXPECT_TRUE(input.buttonUp("Brake"));
    rt.frame();
    // Like a down, an up is reported for one frame only.
    EXPECT_FALSE(input.buttonUp("Brake"));
    EXPECT_FALSE(input.button("Nobody"));
}

TEST_F(Frames, TwoTouchesAtOnce) {
    script.touch(1, TouchPhase::Began, {10, 10}).touch(2, TouchPhase::Began, {50, 60});
    // The last number is the frame offset. Finger 2 gets no event in frame 1, so it should be
    // reported there as stationary.
    script.touch(1, TouchPhase::Moved, {15, 12}, 1);
    script.touch(1, TouchPhase::Ended, {16, 12}, 2).touch(2, TouchPhase::Moved, {40, 60}, 2);

    rt.frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(input.findTouch(2)->position, glm::vec2(50, 60));

    rt.frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Moved);
    // The move since the last frame: (15, 12) - (10, 10).
    EXPECT_EQ(input.findTouch(1)->deltaPosition, glm::vec2(5, 2));
    EXPECT_EQ(input.findTouch(2)->phase, TouchPhase::Stationary);

    rt.frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.findTouch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(2)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.findTouch(2)->deltaPosition, glm::vec2(-10, 0));

    rt.frame();
    ASSERT_EQ(input.touches().size(), 1u) << "an ended touch is listed for one frame only";
    // With touch 1 gone, touch 2 moves up to index 0. An index does not stand for a finger across
    // frames, so code that follows one has to go by the id.
    EXPECT_EQ(input.touches()[0].id, 2);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

TEST_F(Frames, TouchBegunAndEndedInOneFrameIsSeenInBoth) {
    script.touch(7, TouchPhase::Began, {1, 1}).touch(7, TouchPhase::Ended, {1, 1});
    script.touch(9, TouchPhase::Moved, {3, 3});  // never began: ignored
    rt.frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    // The end was held back by one frame, so that code looking once a frame sees both phases. It
    // arrives without any new event.
    rt.frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    rt.frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(Frames, PointerButtonsAndPosition) {
    // Press, move and release come one per frame, at offsets 0, 1 and 2.
    script.pointerPress(0, {100, 200}).pointerMove({110, 205}, 1).pointerRelease(0, {120, 210}, 2);
    script.pointerPress(5, {0, 0});  // no such button
    rt.frame();
    EXPECT_TRUE(input.pointerButtonDown(0));
    // The press of button 5 is queued last for this frame. No button changes, but its position
    // still counts and replaces (100, 200).
    EXPECT_EQ(input.pointerPosition(), glm::vec2(0, 0)) << "the last event sets the position";
    rt.frame();
    EXPECT_TRUE(input.pointerButton(0));
    EXPECT_FALSE(input.pointerButtonDown(0));
    EXPECT_EQ(input.pointerPosition(), glm::vec2(110, 205));
    rt.frame();
    EXPECT_TRUE(input.pointerButtonUp(0));
    EXPECT_EQ(input.pointerPosition(), glm::vec2(120, 210));
    EXPECT_FALSE(input.pointerButton(5));
    // An index outside the known buttons reads as not pressed, negative ones included.
    EXPECT_FALSE(input.pointerButton(-1));
}

TEST(InputInstance, CurrentIsTheNewestLiveOneAndIdleWithout) {
    // Holds only if no earlier test has left an Input alive.
    EXPECT_FALSE(Input::hasCurrent());
    Input::current().setButton("Jump", true);  // the idle one takes it and stays idle
    EXPECT_FALSE(Input::current().button("Jump"));

    Runtime rt;
    ScriptedInput s1, s2;
    // Both are on the same runtime, each with its own script, so the keys show which of them is
    // read.
    auto first = std::make_unique<Input>(rt, s1);
    auto second = std::make_unique<Input>(rt, s2);
    EXPECT_EQ(&Input::current(), second.get());
    // Removing the older one must leave the newer one current.
    first.reset();  // out of order
    EXPECT_EQ(&Input::current(), second.get());
    s2.press(Key::Q);
    // This frame runs with the first input destroyed, so the runtime must no longer call it.
    rt.frame();
    EXPECT_TRUE(Input::current().key(Key::Q)) << "a removed input no longer takes part";
    second.reset();
    EXPECT_FALSE(Input::hasCurrent());
    // A frame with no input left has to run as well.
    rt.frame();
}

}  // namespace
