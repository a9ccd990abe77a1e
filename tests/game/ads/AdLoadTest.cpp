/*
 * Checks the loading panel by stepping a Runtime in frames of fixed length and looking at the bar,
 * the text, the canvas and the completion callback at exact frame counts. The tests load a JSON
 * scene, take the panel from AdLoad::Instance() and call ShowPanel or SetFiller on it. A show
 * starts two timers, one that fills the bar and one that ends the show, so
 * TimersManager::TimersCount() tells which of them still run. A loaded panel moves to the
 * persistent scene and outlives later loads until another panel replaces it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/AdLoad.h"
#include "game/ads/TimersManager.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/registerUiComponents.h"

namespace {

using game::AdLoad;
using game::TimersManager;
using platform::Json;
using platform::LogCapture;

// Exact in binary, so the moments of the panel fall on whole frames: 64 frames a second.
constexpr float kStep = 1.0f / 64.0f;

// The panel as a scene holds it: the canvas is the AdLoad object's first child.
std::string panelScene(const Json& durations = Json::object()) {
    // The "#" values point at the ids given further down, so the panel's fields receive the
    // Canvas, Image and Text of those objects. An id and its reference have to change together.
    Json scene = Json::parse(R"({"objects": [{
        "name": "AdLoad",
        "components": [{"type": "AdLoad", "fields": {
            "loadingCanvas": "#canvas", "loadingFiller": "#fill", "loadingText": "#text"}}],
        "children": [{
            "id": "canvas", "name": "LoadingCanvas", "components": [{"type": "Canvas"}],
            "children": [
                {"id": "fill", "name": "Fill", "components": [{"type": "Image"}]},
                {"id": "text", "name": "Percent", "components": [{"type": "Text"}]}]}]}]})");
    // Durations are merged in beside the widget references. An empty object changes nothing, and
    // the panel then keeps its own default of one second for each phase.
    scene["objects"][0]["components"][0]["fields"].update(durations);
    return scene.dump();
}

class AdLoadTest : public ::testing::Test {
protected:
    // The component types go into the registry before any scene that names them is loaded. "Empty"
    // is only stored here; a test loads it when it needs a scene change without a panel.
    void SetUp() override {
        platform::ui::registerUiComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<AdLoad>("AdLoad");
        r.add<TimersManager>("TimersManager");
        rt.scenes().addSceneText("Empty", R"({"objects": [{"name": "Nothing"}]})");
    }
    // Returns the panel of the scene just loaded. The checks are EXPECT because ASSERT can only be
    // used in functions that return void.
    AdLoad& load(const Json& durations = Json::object(), const std::string& name = "Menu") {
        rt.scenes().addSceneText(name, panelScene(durations));
        EXPECT_TRUE(rt.scenes().loadNow(name));
        EXPECT_NE(AdLoad::Instance(), nullptr);
        return *AdLoad::Instance();
    }
    void frames(int n) { rt.runFrames(n, kStep); }
    static std::string text(AdLoad& a) { return a.loadingText->text; }
    static float fill(AdLoad& a) { return a.loadingFiller->fillAmount; }
    static bool shown(AdLoad& a) { return a.loadingCanvas->object().activeSelf(); }

    // Declared before the runtime, so it is built first and destroyed last, and messages from the
    // runtime's construction and teardown fall within its life.
    LogCapture log;
    platform::Runtime rt;
    // Raised by the callbacks the tests hand to ShowPanel. googletest builds a new fixture for
    // each test, so the count starts at zero.
    int completions = 0;
};

TEST_F(AdLoadTest, StartsHiddenAsTheInstanceAndSurvivesSceneLoads) {
    AdLoad& panel = load();
    EXPECT_FALSE(shown(panel));
    EXPECT_EQ(panel.timeBeforeLoad, 1.0f);
    EXPECT_EQ(panel.LoadingTime, 1.0f);
    EXPECT_EQ(panel.timeafterLoad, 1.0f);
    EXPECT_EQ(panel.object().child(0), &panel.loadingCanvas->object());
    ASSERT_TRUE(rt.scenes().loadNow("Empty"));
    EXPECT_EQ(AdLoad::Instance(), &panel);
    EXPECT_EQ(panel.object().scene(), &rt.persistentScene());
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(AdLoadTest, DefaultTimelineFillsFromOneToTwoSecondsAndCompletesAtThree) {
    AdLoad& panel = load();
    // A leftover fill from an earlier show: ShowPanel has to reset the bar to zero at once, not at
    // the first frame.
    panel.loadingFiller->setFillAmount(0.7f);
    panel.ShowPanel([this] { ++completions; }, false);
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(text(panel), "0%");
    EXPECT_EQ(fill(panel), 0.0f);

    frames(64);
    EXPECT_EQ(fill(panel), 0.0f) << "the bar waits one second";
    frames(1);
    EXPECT_GT(fill(panel), 0.0f);
    EXPECT_EQ(text(panel), "2%");  // 1/64 of the way: 1.5625 rounds to 2
    // 65 + 31 = 96 frames, or 1.5 seconds: half of the loading second that follows the one-second
    // wait.
    frames(31);
    EXPECT_EQ(text(panel), "50%");
    EXPECT_FLOAT_EQ(fill(panel), 0.5f);
    frames(31);
    EXPECT_EQ(text(panel), "98%");
    frames(1);
    EXPECT_EQ(text(panel), "100%") << "from two seconds on";
    EXPECT_EQ(fill(panel), 1.0f);
    EXPECT_EQ(TimersManager::TimersCount(), 1u) << "the filler has ended";

    // 128 frames have run so far. These 63 end at frame 191, one short of the 192 that make three
    // seconds.
    frames(63);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(shown(panel));
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(shown(panel));
    EXPECT_EQ(text(panel), "100%");
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    frames(200);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(AdLoadTest, SceneShiftLeavesThePanelShowing) {
    // 0.25 + 0.5 + 0.25 is one second, so the completion is due on frame 64 exactly. With the
    // scene shift flag set, the canvas stays active after it.
    AdLoad& panel = load({{"timeBeforeLoad", 0.25}, {"LoadingTime", 0.5}, {"timeafterLoad", 0.25}});
    panel.ShowPanel([this] { ++completions; }, true);
    frames(63);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(text(panel), "100%");
}

TEST_F(AdLoadTest, EmptyCompletionAndMissingWidgetsAreHarmless) {
    rt.scenes().addSceneText("Bare", R"({"objects": [{"name": "AdLoad", "components": [{
        "type": "AdLoad",
        "fields": {"timeBeforeLoad": 0.0, "LoadingTime": 0.0, "timeafterLoad": 0.0}}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("Bare"));
    AdLoad* panel = AdLoad::Instance();
    ASSERT_NE(panel, nullptr);
    // The first show has no callback and the second has one, on a panel without canvas, bar or
    // text. Both must run out without touching a null widget, and the timer count must fall back
    // to zero.
    panel->ShowPanel(nullptr, false);
    panel->ShowPanel([this] { ++completions; }, true);
    frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
}

// The second show starts at frame 96. It stops the first filler but not the first completion, so
// the callbacks come at frames 192 and 288, each three seconds after its own show.
TEST_F(AdLoadTest, SecondShowRestartsTheBarAndBothCompletionsRunAtTheirOwnTimes) {
    struct Case {
        bool firstShift, secondShift;
        bool shownAfterFirst, shownAfterSecond;
    };
    // Each completion applies its own flag: without the shift it hides the canvas, even while the
    // other show is running, and with it the canvas is left as it is. In the first case the first
    // completion hides the panel halfway through the second show, and the second does not bring it
    // back.
    for (Case c : {Case{false, true, false, false}, Case{true, false, true, false},
                   Case{true, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.firstShift << c.secondShift);
        AdLoad& panel = load();
        std::vector<int> order;
        panel.ShowPanel([&] { order.push_back(1); }, c.firstShift);
        frames(96);  // the first bar is at half
        EXPECT_EQ(text(panel), "50%");
        panel.ShowPanel([&] { order.push_back(2); }, c.secondShift);
        EXPECT_EQ(text(panel), "0%");
        EXPECT_EQ(fill(panel), 0.0f);
        // Two completions and one filler. Four would mean that the first filler still runs and
        // fights the second over the bar.
        EXPECT_EQ(TimersManager::TimersCount(), 3u);
        frames(96);
        EXPECT_EQ(order, std::vector<int>{1}) << "the first completes at three seconds";
        EXPECT_EQ(shown(panel), c.shownAfterFirst);
        EXPECT_EQ(TimersManager::TimersCount(), 2u) << "the second pair runs on";
        frames(95);
        EXPECT_EQ(order, std::vector<int>{1});
        frames(1);
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        EXPECT_EQ(shown(panel), c.shownAfterSecond);
        EXPECT_EQ(TimersManager::TimersCount(), 0u);
    }
}

TEST_F(AdLoadTest, LoadingShorterThanAFrameJumpsStraightToFull) {
    for (double loading : {0.01, 0.0}) {
        SCOPED_TRACE(loading);
        AdLoad& panel = load({{"timeBeforeLoad", 0.5}, {"LoadingTime", loading}});
        panel.ShowPanel(nullptr, false);
        // 32 frames are the half second of waiting. One frame later 1/64 s, about 0.0156, has
        // passed, which is already more than 0.01, so no value between empty and full is seen.
        frames(32);
        EXPECT_EQ(text(panel), "0%");
        EXPECT_EQ(fill(panel), 0.0f);
        frames(1);
        EXPECT_EQ(text(panel), "100%");
        EXPECT_EQ(fill(panel), 1.0f);
        // Lets the show run out, since it still has about a second to go, before the next pass
        // loads another panel.
        frames(100);
    }
}

TEST_F(AdLoadTest, FillerRoundsHalvesToEvenAndClamps) {
    AdLoad& panel = load();
    struct Case {
        float passed;
        const char* text;
        float fill;
    };
    // 12.5 goes down to 12 and 37.5 up to 38, since a half goes to the even neighbour, while 12.6
    // simply rounds to 13. The bar keeps the unrounded value. Inputs outside 0 to 1 are clamped
    // for both bar and text, even one as large as 1e30.
    for (Case c : {Case{0.0f, "0%", 0.0f}, Case{0.125f, "12%", 0.125f}, Case{0.375f, "38%", 0.375f},
                   Case{0.625f, "62%", 0.625f}, Case{0.126f, "13%", 0.126f},
                   Case{0.004f, "0%", 0.004f}, Case{-0.5f, "0%", 0.0f}, Case{1.0f, "100%", 1.0f},
                   Case{7.0f, "100%", 1.0f}, Case{1e30f, "100%", 1.0f}}) {
        SCOPED_TRACE(c.passed);
        panel.SetFiller(c.passed);
        EXPECT_EQ(text(panel), c.text);
        EXPECT_FLOAT_EQ(fill(panel), c.fill);
    }
}

TEST_F(AdLoadTest, TimeScaleZeroHoldsThePanel) {
    AdLoad& panel = load();
    panel.ShowPanel([this] { ++completions; }, false);
    // 80 frames are 1.25 seconds, so the bar is caught in motion, at a quarter.
    frames(80);
    const std::string held = text(panel);
    rt.time().setTimeScale(0.0f);
    frames(1000);
    EXPECT_EQ(text(panel), held);
    EXPECT_EQ(completions, 0);
    rt.time().setTimeScale(1.0f);
    // 80 + 111 = 191 scaled frames. The 1000 frames at scale zero add nothing, so the completion
    // is due on the next one.
    frames(111);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(AdLoadTest, NewerPanelReplacesTheOldOneAndItsCompletionNeverRuns) {
    AdLoad& old = load();
    // A Ref turns empty when its object is destroyed, which the plain reference to the panel
    // cannot show.
    platform::Ref<platform::SceneObject> oldObject(old.object());
    old.ShowPanel([this] { ++completions; }, false);
    frames(100);
    AdLoad& newer = load(Json::object(), "Garage");
    EXPECT_NE(&newer, &old);
    EXPECT_FALSE(oldObject) << "the old panel goes with what it was showing";
    EXPECT_EQ(AdLoad::Instance(), &newer);
    EXPECT_FALSE(shown(newer));
    EXPECT_EQ(newer.object().scene(), &rt.persistentScene());
    // The old show had 92 of its 192 frames left. Running 300 proves that its completion was
    // dropped and not merely late.
    frames(300);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(AdLoadTest, ThrowingCompletionIsWrittenToStandardOutput) {
    AdLoad& panel = load({{"timeBeforeLoad", 0.0}, {"LoadingTime", 0.0}, {"timeafterLoad", 0.0}});
    panel.ShowPanel([] { throw std::runtime_error("completion failed"); }, false);
    ::testing::internal::CaptureStdout();
    // The exception must not leave runFrames, and the timer that threw must still be removed, or
    // it would fire again on later frames.
    frames(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "completion failed\n");
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    EXPECT_EQ(text(panel), "100%");
}

}  // namespace
