/*
 * Runs tweens through the runtime's frame loop and checks what they write, when their callbacks
 * fire and when they end. One test walks the kindCases table, which pairs each kind of tween with
 * its setup and expected readings; the others build one situation each. They use the fixture's
 * engine, except the last, which makes its own runtime to look at tweens before and after an
 * engine exists. With frames of 1/16 s, step(8) is half a second, so expected values can be worked
 * out by hand.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/runtime/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tweentest {
namespace {

using platform::SceneObject;
using platform::tween::Ease;
using platform::tween::Tween;
using platform::tween::TweenHandle;
using platform::ui::CanvasGroup;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

// Each kind of tween over one second from its start to its end: what it drives, read as
// floats, and what it should read at the start, halfway and at the end.
struct KindCase {
    const char* name;
    std::function<void(SceneObject&)> prepare;
    // The value case writes into reported from its callback through a reference, so the vector has
    // to outlive the tween.
    std::function<TweenHandle(SceneObject&, std::vector<float>& reported)> start;
    std::function<std::vector<float>(SceneObject&, const std::vector<float>& reported)> read;
    std::vector<float> begin, half, end;
};

std::vector<KindCase> kindCases() {
    return {
        {"local position",
         [](SceneObject& o) {
             o.transform().localPosition = {0, 1, 2};
         },
         [](SceneObject& o, auto&) {
             return Tween::moveLocal(o, {2, 5, -6}, 1);
         },
         [](SceneObject& o, auto&) {
             auto p = o.transform().localPosition;
             return std::vector<float>{p.x, p.y, p.z};
         },
         {0, 1, 2},
         {1, 3, -2},
         {2, 5, -6}},
        {"local scale",
         [](SceneObject&) {},
         [](SceneObject& o, auto&) {
             // Nothing is prepared, so the tween starts from the default scale of 1 on each axis:
             // x runs from 1 to 3 and reads 2 halfway.
             return Tween::scaleLocal(o, {3, 0, 1}, 1);
         },
         [](SceneObject& o, auto&) {
             auto s = o.transform().localScale;
             return std::vector<float>{s.x, s.y, s.z};
         },
         {1, 1, 1},
         {2, 0.5f, 1},
         {3, 0, 1}},
        {"anchored position",
         [](SceneObject& o) {
             // The component has to exist before the tween starts, and read uses it without a null
             // check.
             o.addComponent<RectTransform>().anchoredPosition = {10, 10};
         },
         [](SceneObject& o, auto&) {
             return Tween::moveAnchored(o, {30, -10}, 1);
         },
         [](SceneObject& o, auto&) {
             auto p = o.getComponent<RectTransform>()->anchoredPosition;
             return std::vector<float>{p.x, p.y};
         },
         {10, 10},
         {20, 0},
         {30, -10}},
        {"alpha of the graphics on and below the object",
         [](SceneObject& o) {
             o.addComponent<Image>();
             auto& label = o.createChild("Label");
             label.setActive(false);  // inactive ones fade too, for when they show
             // One alpha is shared by all the graphics and starts from the image's 1. Halfway the
             // label therefore reads 0.5, not the 0.15 that fading from its own 0.3 would give.
             label.addComponent<Text>().color.a = 0.3f;
         },
         [](SceneObject& o, auto&) { return Tween::alpha(o, 0, 1); },
         [](SceneObject& o, auto&) {
             return std::vector<float>{o.getComponent<Image>()->color.a,
                                       o.child(0)->getComponent<Text>()->color.a};
         },
         {1, 0.3f},
         {0.5f, 0.5f},
         {0, 0}},
        {"alpha of the object's canvas group",
         [](SceneObject& o) {
             // With a canvas group on the object only the group fades, from 0.2 through 0.6 to 1,
             // and the image keeps its own 0.9.
             o.addComponent<CanvasGroup>().alpha = 0.2f;
             o.addComponent<Image>().color.a = 0.9f;
         },
         [](SceneObject& o, auto&) { return Tween::alpha(o, 1, 1); },
         [](SceneObject& o, auto&) {
             return std::vector<float>{o.getComponent<CanvasGroup>()->alpha,
                                       o.getComponent<Image>()->color.a};
         },
         {0.2f, 0.9f},
         {0.6f, 0.9f},
         {1, 0.9f}},
        {"value",
         [](SceneObject&) {},
         [](SceneObject&, std::vector<float>& reported) {
             return Tween::value(10, 20, 1, [&reported](float v) { reported.push_back(v); });
         },
         [](SceneObject&, const std::vector<float>& reported) {
             // The -1 stands for "nothing reported yet": creating a value tween that has a length
             // does not call the callback, so the begin reading is -1 and not 10.
             return std::vector<float>{reported.empty() ? -1.0f : reported.back()};
         },
         {-1},
         {15},
         {20}},
    };
}

TEST_F(TweenTest, EachKindRunsFromItsStartToItsEnd) {
    for (const auto& c : kindCases()) {
        SCOPED_TRACE(c.name);
        SceneObject& o = rt.createObject(c.name);
        std::vector<float> reported;
        c.prepare(o);
        int completed = 0;
        TweenHandle h = c.start(o, reported).setOnComplete([&] { ++completed; });
        // Read before any frame has run: creating a tween must not change its target by itself.
        EXPECT_EQ(c.read(o, reported), c.begin);
        step(8);
        const auto half = c.read(o, reported);
        // Guards the indexing below, which would run past the shorter vector if the sizes
        // differed.
        ASSERT_EQ(half.size(), c.half.size());
        for (size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.half[i], 1e-5f) << i;
        step(8);
        EXPECT_EQ(c.read(o, reported), c.end);  // exactly
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(h.isActive());
        // Extra frames after the end show that completion is reported once and the end value stays
        // put.
        step(4);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(c.read(o, reported), c.end);
    }
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayRunsOut) {
    int started = 0;
    Tween::moveLocal(box, {10, 0, 0}, 1).setDelay(0.25f).setOnStart([&] {
        ++started;
        EXPECT_EQ(box.transform().localPosition.x, 4.0f);  // taken, not yet moved
    });
    // Two of the four frames of the delay. The position is then changed, so a start value captured
    // at creation would show up below as a wrong result.
    step(2);
    box.transform().localPosition.x = 4;  // moved by something else during the delay
    step(1);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(box.transform().localPosition.x, 4.0f);
    step(1);  // 0.25 s: it begins
    EXPECT_EQ(started, 1);
    EXPECT_EQ(box.transform().localPosition.x, 4.0f);
    // Half of the one-second move from 4 to 10 gives 4 + 6 / 2 = 7. Starting from the 0 at
    // creation would give 5.
    step(8);
    EXPECT_FLOAT_EQ(box.transform().localPosition.x, 7.0f);
}

TEST_F(TweenTest, LengthZeroJumpsToTheEndWhenItBegins) {
    std::vector<std::string> calls;
    Tween::moveLocal(box, {5, 0, 0}, 0)
        .setOnStart([&] { calls.push_back("start"); })
        .setOnComplete([&] { calls.push_back("complete"); });
    EXPECT_EQ(box.transform().localPosition.x, 5.0f);  // at creation
    EXPECT_TRUE(calls.empty());                        // callbacks run in the frame loop
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));

    // With a delay: in the frame it begins, from wherever it is by then.
    SceneObject& other = rt.createObject("Other");
    // The delay lasts two frames, so the first step leaves the scale alone and the second jumps
    // straight to 2.
    Tween::scaleLocal(other, {2, 2, 2}, 0).setDelay(0.125f);
    EXPECT_EQ(other.transform().localScale.x, 1.0f);
    step();
    EXPECT_EQ(other.transform().localScale.x, 1.0f);
    step();
    EXPECT_EQ(other.transform().localScale.x, 2.0f);

    // The end of a length-0 punch is where it started.
    box.transform().localPosition = {1, 1, 1};
    // The move has already jumped to 3 under the default ease when setEase runs, so choosing Punch
    // has to bring the object back to its start at 1.
    Tween::moveLocal(box, {3, 3, 3}, 0).setEase(Ease::Punch);
    EXPECT_EQ(box.transform().localPosition, glm::vec3(1, 1, 1));

    std::vector<float> values;
    // Unlike the start and complete callbacks, the value callback runs at creation for a length of
    // 0. The next frame must not report the 8 a second time.
    Tween::value(2, 8, 0, [&](float v) { values.push_back(v); });
    EXPECT_EQ(values, std::vector<float>{8});
    step();
    EXPECT_EQ(values, std::vector<float>{8});
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(TweenTest, PingPongSwingsForeverWithoutCompleting) {
    std::vector<float> seen;
    bool completed = false;
    auto h = Tween::value(box, 0, 1, 0.5f, [&](float v) { seen.push_back(v); })
                 .setPingPong()
                 .setOnComplete([&] { completed = true; });
    step(20);  // 1.25 s: there, back, a quarter of the way out again
    // One way takes 0.5 s, or 8 frames, so the value moves by 1/8 a frame. It turns at 1.0 in the
    // 8th frame and at 0.0 in the 16th.
    const std::vector<float> want = {0.125f, 0.25f,  0.375f, 0.5f,   0.625f, 0.75f,  0.875f,
                                     1.0f,   0.875f, 0.75f,  0.625f, 0.5f,   0.375f, 0.25f,
                                     0.125f, 0.0f,   0.125f, 0.25f,  0.375f, 0.5f};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << i;
    // 2000 frames are 125 s, which is 125 full swings of 1 s, so the value comes back to where the
    // 20th frame left it.
    step(2000);
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-4f);  // 126.25 s in: same phase as at 1.25 s
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesRun) {
    SceneObject& menu = rt.createObject("Menu");
    Tween::moveLocal(box, {1, 0, 0}, 0.5f);
    Tween::moveLocal(menu, {1, 0, 0}, 0.5f).setUnscaledTime();
    auto delayed = Tween::scaleLocal(box, {2, 2, 2}, 0.125f).setDelay(0.125f);
    rt.time().setTimeScale(0);
    // Eight frames are 0.5 s of unscaled time, just enough for the menu's tween to finish while
    // the box has not moved.
    step(8);
    EXPECT_EQ(box.transform().localPosition.x, 0.0f);
    EXPECT_EQ(box.transform().localScale.x, 1.0f);  // its delay stands still too
    EXPECT_EQ(menu.transform().localPosition.x, 1.0f);
    rt.time().setTimeScale(2);
    // At scale 2 each frame counts as 0.125 s. The box is halfway through its 0.5 s, while the
    // scale tween spends the first frame on its delay and the second on its whole length.
    step(2);  // 0.25 s of scaled time
    EXPECT_FLOAT_EQ(box.transform().localPosition.x, 0.5f);
    EXPECT_EQ(box.transform().localScale.x, 2.0f);
    EXPECT_FALSE(delayed.isActive());
}

TEST_F(TweenTest, CallbacksRunInOrderAndSeeTheirTweenEnds) {
    std::vector<std::string> calls;
    // The returned callback copies the text, which is a parameter gone by the time it runs, but
    // refers to calls, which outlives the tweens.
    auto note = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    SceneObject& other = rt.createObject("Other");
    Tween::moveLocal(box, {1, 0, 0}, 0.25f).setOnStart(note("A start")).setOnComplete([&] {
        // Reading the position here shows that the end value is written before the completion
        // callback runs.
        calls.push_back("A end at " + std::to_string(box.transform().localPosition.x));
    });
    Tween::moveLocal(other, {1, 0, 0}, 0.125f)
        .setDelay(0.125f)
        .setOnStart(note("B start"))
        .setOnComplete(note("B end"));
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A start"}));
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A start", "B start"}));
    // A ends at 0.25 s, and B at 0.125 s of delay plus 0.125 s of length. With equal end times the
    // creation order decides.
    step(2);  // both end in this frame, in creation order
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A start", "B start", "A end at 1.000000", "B end"}));
}

TEST_F(TweenTest, TweensCreatedInOneFrameBeginInCreationOrder) {
    std::vector<int> begun;
    // Created in this order; the later one starts from what the earlier wrote this frame.
    Tween::moveLocal(box, {1, 0, 0}, 0.5f).setOnStart([&] { begun.push_back(1); });
    Tween::moveLocal(box, {2, 0, 0}, 0.5f).setOnStart([&] { begun.push_back(2); });
    // A value tween may have no callback for its values; it still runs and still reports its
    // start.
    Tween::value(0, 1, 1, nullptr).setOnStart([&] { begun.push_back(3); });
    step();
    EXPECT_EQ(begun, (std::vector<int>{1, 2, 3}));
    const float first = 1.0f / 8;
    // The first tween writes 1/8. The second starts from there and covers an eighth of the way to
    // 2, so x is 0.125 + 1.875 / 8 = 0.359375.
    EXPECT_FLOAT_EQ(box.transform().localPosition.x, first + (2 - first) / 8);

    // One started from a callback takes its first step in the next frame.
    SceneObject& other = rt.createObject("Other");
    // This tween lasts one frame, so its completion callback adds a new tween while the engine is
    // stepping the others. The new one counts as active at once but writes nothing until the next
    // frame.
    Tween::value(0, 1, 0.0625f, nullptr).setOnComplete([&] {
        Tween::moveLocal(other, {1, 0, 0}, 0.25f);
    });
    step();
    EXPECT_EQ(other.transform().localPosition.x, 0.0f);
    EXPECT_TRUE(Tween::isTweening(other));
    step();
    EXPECT_FLOAT_EQ(other.transform().localPosition.x, 0.25f);
}

TEST_F(TweenTest, CancelStopsAnObjectsTweensWithoutCallbacks) {
    SceneObject& other = rt.createObject("Other");
    other.addComponent<Image>();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    Tween::moveLocal(box, {1, 0, 0}, 0.5f).setOnComplete(count);
    Tween::scaleLocal(box, {2, 2, 2}, 0.5f).setDelay(0.25f).setOnStart(count);
    Tween::value(box, 0, 1, 0.5f, [&](float) { ++callbacks; });
    auto fade = Tween::alpha(other, 0, 0.5f);
    auto spin = Tween::moveLocal(other, {0, 3, 0}, 0.5f);
    // Two frames are a quarter of 0.5 s, so the moves stand at a quarter of their way. The scale
    // tween is still in its delay.
    step(2);
    // Drops the value reports of the first two frames, so the count below holds only calls made
    // after the cancel.
    callbacks = 0;
    // Ends all three tweens of the box, including the one still waiting and the value tween, which
    // belongs to the box only because the box was passed to it. Values already written stay as
    // they are.
    Tween::cancel(box);
    EXPECT_FALSE(Tween::isTweening(box));
    // Cancelling through the handle ends this one tween, while the fade on the same object goes
    // on.
    spin.cancel();
    step(8);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FLOAT_EQ(box.transform().localPosition.x, 0.25f);
    EXPECT_EQ(box.transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(other.transform().localPosition.y, 0.75f);
    EXPECT_EQ(other.getComponent<Image>()->color.a, 0.0f);  // the other tween ran on
    EXPECT_FALSE(fade.isActive());
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
    auto& panel = rt.createObject("Panel");
    auto& rect = panel.addComponent<RectTransform>();
    auto& keep = panel.createChild("Keep").addComponent<Image>();
    auto& doomed = panel.createChild("Doomed").addComponent<Image>();
    // The callbacks hold a shared count: ASan reports if any runs after its object is gone.
    auto calls = std::make_shared<int>(0);
    Tween::moveLocal(box, {1, 0, 0}, 0.5f).setOnComplete([calls] { ++*calls; });
    // The reference to the box dangles once the box is destroyed, so the engine has to drop this
    // tween before it would call back again.
    Tween::value(box, 0, 1, 0.5f, [calls, &b = box](float) {
        ++*calls;
        b.transform().localScale.x = 3;
    });
    Tween::moveAnchored(panel, {50, 50}, 0.5f).setOnComplete([calls] { ++*calls; });
    Tween::alpha(panel, 0, 0.5f).setOnComplete([calls] { ++*calls; });
    step(2);
    *calls = 0;
    rt.destroy(box);
    // Destroys only the component. The panel itself lives on, but moveAnchored has lost what it
    // drives and must end without completing.
    rt.destroy(rect);
    rt.destroy(doomed.object());
    step(1);  // the destroys happen at the end of this frame
    *calls = 0;
    // Counting the three frames already run, this goes past the 8 frames a tween of 0.5 s needs,
    // so any tween still alive would have completed.
    step(10);
    EXPECT_EQ(*calls, 1);  // only the alpha tween, which still had a graphic, completed
    EXPECT_EQ(keep.color.a, 0.0f);
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(TweenTest, DelayAndEaseSetLaterInTheChainStillApply) {
    box.transform().localPosition.x = 1;
    // A length-0 tween has already jumped when setDelay comes: it is put back to wait.
    auto h = engine.moveLocal(box, {5, 0, 0}, 0).setDelay(0.125f);
    // Back at 1, the value from before the jump, and the tween is active again.
    EXPECT_EQ(box.transform().localPosition.x, 1.0f);
    EXPECT_TRUE(h.isActive());
    step();
    // Moved while the tween waits. The second frame ends the delay and the tween jumps to 5 from
    // wherever the box is.
    box.transform().localPosition.x = 2;
    step();
    EXPECT_EQ(box.transform().localPosition.x, 5.0f);
    EXPECT_FALSE(h.isActive());
    // Setting up a finished tween does nothing.
    h.setDelay(1).setEase(Ease::OutBack).setPingPong();
    step();
    EXPECT_EQ(box.transform().localPosition.x, 5.0f);
}

// Uses TEST rather than the fixture, because the fixture always creates an engine.
TEST(TweenEngineTest, WithoutAnEngineNothingStartsAndHandlesOutliveTheirEngine) {
    platform::Runtime rt;
    SceneObject& o = rt.createObject("Lonely");
    {
        platform::LogCapture capture;
        // The call still returns a handle, so chained setters such as setDelay can be used on it,
        // but the handle is never active.
        auto h = Tween::moveLocal(o, {1, 1, 1}, 0.5f).setDelay(1);
        EXPECT_FALSE(h.isActive());
        EXPECT_TRUE(capture.contains("Tween.moveLocal of Lonely: no tween engine is running"));
    }
    // Declared outside the block so that it survives the engine, which is destroyed at the closing
    // brace.
    TweenHandle h;
    {
        platform::tween::TweenEngine engine(rt);
        EXPECT_EQ(platform::tween::TweenEngine::current(), &engine);
        rt.addSystem(engine);
        rt.addSystem(engine);  // twice by mistake: still one step a frame
        h = Tween::moveLocal(o, {1, 0, 0}, 1.0f);
        rt.runFrames(4, 0.0625f);
        // Four frames cover 0.25 s of a one-second move to 1. Being stepped twice a frame would
        // give 0.5.
        EXPECT_FLOAT_EQ(o.transform().localPosition.x, 0.25f);
    }
    EXPECT_EQ(platform::tween::TweenEngine::current(), nullptr);
    // The engine is gone, so each of these calls has to notice that and do nothing.
    h.setDelay(1).setOnComplete([] {}).cancel();
    EXPECT_FALSE(h.isActive());
    rt.runFrames(2, 0.0625f);  // the engine left the frame loop with its destructor
}

}  // namespace
}  // namespace tweentest
