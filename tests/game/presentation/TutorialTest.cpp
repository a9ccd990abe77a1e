/*
 * Checks the teaching parts of the game: the step-by-step tutorial, the hand hints, the
 * on-boarding arrows and the text typed letter by letter. A shared fixture gives each test its own
 * memory store, a runtime and a silent audio backend, and loading a scene already runs its first
 * frame. Tests then advance a clock to just before and just after a moment at which something
 * should happen. Saved flags go through the store that the fixture makes current, so it has to be
 * in place before a scene loads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/presentation/InstructionsHost.h"
#include "game/presentation/OnBording.h"
#include "game/presentation/T_Text.h"
#include "game/presentation/Tutorial.h"
#include "game/presentation/TutorialEnable.h"
#include "game/state/Keys.h"
#include "platform/animation/Animator.h"
#include "platform/animation/registerAnimationComponents.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/NullAudio.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/registerUiComponents.h"

namespace presentationtest {
namespace {

using platform::Json;

// Stands in for the level controller: counts the hand-overs.
class CountingHost : public platform::Component, public game::InstructionsHost {
public:
    int calls = 0;
    // No fields are described, so a scene can set nothing on this component.
    static void describe(platform::Schema<CountingHost>&) {}
    void LevelInstructions() override { ++calls; }
};

// A collider that is only there to carry its object's tag into a trigger enter.
class TaggedCollider : public platform::Collider {
public:
    static void describe(platform::Schema<TaggedCollider>&) {}
};

class TutorialFixture : public ::testing::Test {
protected:
    // A step of 10 ms is fine enough to check the tutorial's waits to within 50 ms on either side.
    static constexpr float kStep = 1.0f / 100.0f;

    TutorialFixture() {
        // Set before any scene exists, so components that read or write saved values reach this
        // test's store.
        platform::store::PersistentStore::setCurrent(&store);
        platform::ui::registerUiComponents();
        platform::audio::registerAudioComponents();
        platform::registerAnimationComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<game::Tutorial>("Tutorial");
        r.add<game::TutorialEnable>("TutorialEnable");
        r.add<game::OnBording>("OnBording");
        r.add<game::T_Text>("T_Text");
        r.add<CountingHost>("CountingHost");
        r.add<TaggedCollider>("TaggedCollider");
        audio.addClip(platform::audio::AudioClip({"sounds/type"}, 0.02f));
    }
    ~TutorialFixture() override {
        // Scene objects go first, while the store is still current; only then is the pointer
        // cleared, since the store itself is destroyed with the fixture.
        rt.unloadAll();
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    void load(const Json& objects) {
        rt.scenes().addSceneText("S", Json{{"objects", objects}}.dump());
        ASSERT_TRUE(rt.scenes().loadNow("S"));
        // Components have started and had one update when this returns, which is why a test can
        // check first-frame effects without stepping. The clock starts at one step to match.
        rt.frame(kStep);
        clock_ = kStep;
    }
    // Runs whole frames up to `s` seconds from the start of the scene's first frame, whose step
    // the waits begun in it count.
    void until(double s) {
        // The half step absorbs rounding in the summed clock, so a time that is a whole number of
        // steps doesn't get one frame too many. A time already reached runs nothing.
        while (clock_ + kStep / 2 < s) {
            rt.frame(kStep);
            clock_ += kStep;
        }
    }
    void seconds(double s) { until(clock_ + s); }
    bool active(const std::string& path) {
        platform::SceneObject* o = rt.find(path);
        // An object that isn't found counts as inactive, and so does one whose parent is inactive.
        return o && o->activeInHierarchy();
    }
    glm::vec2 centreOf(const std::string& path) {
        // World coordinates make a button under the canvas comparable with a marker that sits
        // inside a step object.
        return platform::ui::RectTransform::placementOf(*rt.find(path)).worldRect().center();
    }

    static Json rect(glm::vec2 at) {
        return {{"type", "RectTransform"},
                {"fields", {{"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {80, 40}}}}};
    }
    static Json marker(const std::string& name, glm::vec2 at) {
        return {{"name", name}, {"components", Json::array({rect(at)})}};
    }

    // Members are destroyed from the last to the first, so the audio goes before the runtime it
    // refers to, and the store outlives both.
    platform::store::MemoryStore store;
    platform::Runtime rt;
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{rt, silence};
    double clock_ = 0;
};

// A tutorial of `steps` steps on a canvas, each step object with an animator that only keeps
// its "show" parameter, and per step the markers where OK and skip go; the host beside it.
class TutorialTest : public TutorialFixture {
protected:
    void loadTutorial(int steps) {
        Json children = Json::array();
        Json objects = Json::array(), okAt = Json::array(), skipAt = Json::array();
        const Json graph = {{"parameters", {{{"name", "show"}, {"type", "bool"}}}},
                            {"states", {{{"name", "Idle"}}}}};
        // Each step gets its own marker positions: step 1 has OK at (100, -200) and skip at (-300,
        // 50). A button left at the previous step's marker would therefore be noticed. The three
        // lists run in parallel, with index k describing step k.
        for (int k = 0; k < steps; ++k) {
            const std::string name = "Step" + std::to_string(k);
            children.push_back(
                {{"name", name},
                 {"active", false},
                 {"components", {{{"type", "Animator"}, {"fields", {{"graph", graph}}}}}},
                 {"children",
                  {marker("OkAt", {100.0f * k, -200}), marker("SkipAt", {-300, 50.0f * k})}}});
            objects.push_back("Canvas/" + name);
            okAt.push_back("Canvas/" + name + "/OkAt");
            skipAt.push_back("Canvas/" + name + "/SkipAt");
        }
        // Both buttons start inactive at the centre, so a test can tell that the tutorial showed
        // them and moved them.
        for (const char* button : {"Ok", "Skip"})
            children.push_back(
                {{"name", button}, {"active", false}, {"components", Json::array({rect({0, 0})})}});
        load(Json::array({{{"name", "Host"}, {"components", {{{"type", "CountingHost"}}}}},
                          {{"name", "Canvas"},
                           {"components",
                            {{{"type", "Canvas"}},
                             {{"type", "Tutorial"},
                              {"fields",
                               {{"OkButton", "Canvas/Ok"},
                                {"skipBtn", "Canvas/Skip"},
                                {"OnObjects", objects},
                                {"btnPos", okAt},
                                {"skippos", skipAt}}}}}},
                           {"children", children}}}));
        // Fetched after the load, when the first frame has run and the first step is already under
        // way.
        tutorial = rt.find("Canvas")->getComponent<game::Tutorial>();
        host = rt.find("Host")->getComponent<CountingHost>();
    }
    bool shows(int step) {
        return rt.find("Canvas/Step" + std::to_string(step))
            ->getComponent<platform::Animator>()
            ->GetBool("show");
    }

    game::Tutorial* tutorial = nullptr;
    CountingHost* host = nullptr;
};

TEST_F(TutorialTest, AStepShowsSkipAndItsObjectAtOnceThenShowAndThenOkWhereItsMarkersAre) {
    loadTutorial(2);
    EXPECT_TRUE(active("Canvas/Skip"));
    EXPECT_TRUE(active("Canvas/Step0"));
    EXPECT_FALSE(active("Canvas/Step1"));
    EXPECT_EQ(centreOf("Canvas/Skip"), centreOf("Canvas/Step0/SkipAt"));
    // Show comes at about 1.5 s and OK at about 3.6 s; each is checked 0.05 s before and 0.05 s
    // after.
    until(1.45);
    EXPECT_FALSE(shows(0));
    until(1.55);
    EXPECT_TRUE(shows(0));
    until(3.55);
    EXPECT_FALSE(active("Canvas/Ok"));
    until(3.65);
    EXPECT_TRUE(active("Canvas/Ok"));
    EXPECT_EQ(centreOf("Canvas/Ok"), centreOf("Canvas/Step0/OkAt"));
    EXPECT_EQ(host->calls, 0);
}

TEST_F(TutorialTest, OkHidesBothButtonsAndTheStepAndStartsTheNextOneSecondLater) {
    loadTutorial(2);
    // OK has been up since about 3.6 s, so the step is waiting for a confirm.
    until(3.7);
    tutorial->chaloOk();
    EXPECT_FALSE(active("Canvas/Ok"));
    EXPECT_FALSE(active("Canvas/Skip"));
    EXPECT_FALSE(shows(0));
    tutorial->chaloOk();  // a second confirm in the hand-over must not skip a step
    // These waits are counted from the confirm: at 0.95 s the old step still counts, and at 1.05 s
    // the next has begun.
    seconds(0.95);
    EXPECT_FALSE(active("Canvas/Skip"));
    EXPECT_EQ(tutorial->counter, 0);
    seconds(0.1);
    EXPECT_EQ(tutorial->counter, 1);
    EXPECT_TRUE(active("Canvas/Skip"));
    EXPECT_EQ(centreOf("Canvas/Skip"), centreOf("Canvas/Step1/SkipAt"));
    EXPECT_TRUE(active("Canvas/Step0")) << "a step object is hidden by its animation alone";
    EXPECT_TRUE(active("Canvas/Step1"));
    // The second step runs its waits from its own start, so OK needs another 3.6 s to appear.
    seconds(3.7);
    EXPECT_TRUE(active("Canvas/Ok"));
    EXPECT_EQ(centreOf("Canvas/Ok"), centreOf("Canvas/Step1/OkAt"));
}

TEST_F(TutorialTest, OkOnTheLastStepKeepsShowAndHandsOverOnceASecondLater) {
    loadTutorial(1);
    until(3.7);
    tutorial->chaloOk();
    EXPECT_FALSE(active("Canvas/Ok"));
    EXPECT_FALSE(active("Canvas/Skip"));
    // Unlike an earlier step, the last one keeps its show parameter after the confirm.
    EXPECT_TRUE(shows(0));
    seconds(0.95);
    EXPECT_EQ(host->calls, 0);
    // The flag is saved with the hand-over and not at the confirm, so quitting within that second
    // would leave the tutorial undone.
    EXPECT_FALSE(game::state::isSet(game::state::kTutorialDone));
    seconds(0.1);
    EXPECT_EQ(host->calls, 1);
    EXPECT_FALSE(active("Canvas"));
    EXPECT_TRUE(game::state::isSet(game::state::kTutorialDone));
    // Five more seconds would reveal a wait that was still running and called the host again.
    seconds(5);
    EXPECT_EQ(host->calls, 1);
}

struct SkipCase {
    const char* when;
    // Seconds from the start of the scene; 0 means straight after the first frame that the load
    // runs.
    double at;
};

// The base already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TutorialSkip : public TutorialTest, public ::testing::WithParamInterface<SkipCase> {};

// Wherever the skip comes, the level is asked once and no OK shows afterwards.
TEST_P(TutorialSkip, HandsOverOnceAndEndsEveryWait) {
    loadTutorial(3);
    until(GetParam().at);
    tutorial->skipTout();
    // No frame runs after the skip, so the hand-over has to happen within the call, without the
    // second that OK waits.
    EXPECT_EQ(host->calls, 1);
    EXPECT_FALSE(active("Canvas"));
    // The canvas is inactive by now, which would make every child look hidden in the hierarchy.
    // The buttons' own flags show that they were switched off themselves.
    EXPECT_FALSE(rt.find("Canvas/Ok")->activeSelf());
    EXPECT_FALSE(rt.find("Canvas/Skip")->activeSelf());
    EXPECT_TRUE(game::state::isSet(game::state::kTutorialDone));
    // Ten seconds outlast the waits for show and OK, so one that survived the skip would bring the
    // button back or move the counter.
    seconds(10);
    EXPECT_EQ(host->calls, 1);
    EXPECT_FALSE(rt.find("Canvas/Ok")->activeSelf());
    EXPECT_EQ(tutorial->counter, 0);
}

// The four times fall at the start, before show at 1.5 s, between show and OK at 3.6 s, and after
// OK, so each stage of a step is interrupted once.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialSkip,
                         ::testing::Values(SkipCase{"AtTheStepsStart", 0.0},
                                           SkipCase{"BeforeShow", 1.0}, SkipCase{"BeforeOk", 3.0},
                                           SkipCase{"AwaitingOk", 5.0}),
                         [](const auto& info) { return std::string(info.param.when); });

// --- hand hints ---

class HandHints : public TutorialFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The hands start inactive, so any that is active later was shown by the volume. The visitor
    // carries the tag under test.
    void loadHints(int hands) {
        Json list = Json::array(), objects = Json::array();
        for (int i = 0; i < hands; ++i) {
            const std::string name = "Hand" + std::to_string(i);
            objects.push_back({{"name", name}, {"active", false}});
            list.push_back(name);
        }
        objects.push_back(
            {{"name", "Volume"},
             {"components", {{{"type", "TutorialEnable"}, {"fields", {{"Hand", list}}}}}}});
        objects.push_back({{"name", "Visitor"},
                           {"tag", GetParam()},
                           {"components", {{{"type", "TaggedCollider"}}}}});
        load(objects);
    }
    void enter() {
        // The handler is called directly, so no physics takes part and the visitor's tag is the
        // one thing that varies.
        rt.find("Volume")->getComponent<game::TutorialEnable>()->onTriggerEnter(
            *rt.find("Visitor")->getComponent<TaggedCollider>());
    }
};

TEST_P(HandHints, OnlyTheVehiclesFailColliderShowsTheFirstTwoHands) {
    // Three hands are one more than the hint shows, so the third proves where it stops.
    loadHints(3);
    enter();
    const bool vehicle = std::string(GetParam()) == "fail";
    EXPECT_EQ(active("Hand0"), vehicle);
    EXPECT_EQ(active("Hand1"), vehicle);
    EXPECT_FALSE(active("Hand2"));
}

TEST_P(HandHints, AShortHandListShowsWhatItHas) {
    // With a single hand there is no second entry, and the handler must not reach for one.
    loadHints(1);
    enter();
    EXPECT_EQ(active("Hand0"), std::string(GetParam()) == "fail");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, HandHints,
                         ::testing::Values("fail", "Player", "coins", "Untagged"),
                         [](const auto& info) { return std::string(info.param); });

// --- on-boarding arrows ---

struct ArrowCase {
    const char* name;
    // An empty value leaves the key out of the store, which is a different case from a stored 0.
    std::optional<int> stored;
    bool hidden;
};

class OnBoardingArrows : public TutorialFixture, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(OnBoardingArrows, HideOnlyWhenALevelHasBeenEntered) {
    // The value must be stored before the load, because the arrows are judged right after the
    // scene's first frame.
    if (GetParam().stored) store.setInt("tutroilValue", *GetParam().stored);
    load(Json::array(
        {{{"name", "Shown"}},
         {{"name", "Hidden"}, {"active", false}},
         {{"name", "Menu"},
          {"components",
           {{{"type", "OnBording"}, {"fields", {{"ArrowUI", {"Shown", "Hidden"}}}}}}}}}));
    EXPECT_EQ(active("Shown"), !GetParam().hidden);
    // An arrow that was inactive in the scene stays so in each case: the component hides arrows
    // but doesn't switch them on.
    EXPECT_FALSE(active("Hidden"));
}

// Of the stored values tried, only exactly 1 hides the arrows; 2 leaves them up just as 0 or no
// value does.
INSTANTIATE_TEST_SUITE_P(Tutorial, OnBoardingArrows,
                         ::testing::Values(ArrowCase{"Absent", std::nullopt, false},
                                           ArrowCase{"Zero", 0, false}, ArrowCase{"One", 1, true},
                                           ArrowCase{"Two", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- typed text ---

class TypedText : public TutorialFixture {
protected:
    void loadText(const std::string& statement, bool withSource = true) {
        // The text starts with a prompt, so typing that replaced it instead of appending to it
        // would show.
        Json components = Json::array({{{"type", "Text"}, {"fields", {{"text", "> "}}}}});
        if (withSource)
            components.push_back({{"type", "AudioSource"}, {"fields", {{"volume", 0.5}}}});
        components.push_back(
            {{"type", "T_Text"},
             {"fields", {{"Statement", statement}, {"MyText", "Line"}, {"clip", "sounds/type"}}}});
        load(Json::array({{{"name", "Line"}, {"components", components}}}));
    }
    std::string shown() { return rt.find("Line")->getComponent<platform::ui::Text>()->text; }
};

TEST_F(TypedText, TypesALetterEveryFortyMillisecondsAfterWhatWasThereWithAClickEach) {
    loadText("Go!");
    EXPECT_EQ(shown(), "> G") << "the first letter shows at once";
    // Letters are due at 0, 0.04 and 0.08 s, and the checks sit around those moments.
    until(0.035);
    EXPECT_EQ(shown(), "> G");
    until(0.045);
    EXPECT_EQ(shown(), "> Go");
    until(0.085);
    EXPECT_EQ(shown(), "> Go!");
    seconds(1);
    EXPECT_EQ(shown(), "> Go!");
    // One click for each of the three letters, and none during the idle second after the last.
    ASSERT_EQ(silence.plays().size(), 3u);
    for (const auto& play : silence.plays()) {
        EXPECT_EQ(play.clip, "sounds/type");
        // The source's own volume is scaled by 0.8 for each click, so 0.5 plays at 0.4.
        EXPECT_FLOAT_EQ(play.volume, 0.5f * 0.8f);
    }
}

TEST_F(TypedText, AnEmptyStatementTypesNothingAndClicksNever) {
    loadText("");
    // A whole second is time for 25 letters, so a stray one or its click would have shown up.
    seconds(1);
    EXPECT_EQ(shown(), "> ");
    EXPECT_TRUE(silence.plays().empty());
}

TEST_F(TypedText, WithoutAnAudioSourceTheLettersStillCome) {
    // Without the source there is nothing to play a click on, and typing must carry on regardless.
    loadText("ok", false);
    seconds(1);
    EXPECT_EQ(shown(), "> ok");
}

}  // namespace
}  // namespace presentationtest
