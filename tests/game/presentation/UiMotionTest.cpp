/*
 * Builds small scenes in memory, steps the runtime by exact frames and compares position, scale,
 * alpha, fill and sounds played with values worked out by hand. The fixture owns the store,
 * runtime, silent audio and tween engine; its load helper turns a Json map of element names into
 * scene text, which the runtime then loads through the component registry. A test usually loads,
 * runs some frames, then reads the element back, often hiding and showing it to check what a
 * motion remembers. Settings have to be in the store before the element shows. Two parameterised
 * suites derive from the fixture to repeat one scenario over a table.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/FIlAmountTween.h"
#include "game/presentation/FadeTween.h"
#include "game/presentation/FlyInAnimation.h"
#include "game/presentation/MoveTween.h"
#include "game/presentation/ScaleAnimation.h"
#include "game/state/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/NullAudio.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSettings.h"
#include "platform/ui/registerUiComponents.h"

namespace presentationtest {
namespace {

using platform::Json;
using platform::SceneObject;

// One element per test, on a 1280x720 screen, stepped by 1/16 s (exact in binary).
class UiMotionTest : public ::testing::Test {
protected:
    // The members exist by the time this body runs, so it only connects them. Scene text names
    // components by string, so the types must be registered before a test loads anything.
    UiMotionTest() {
        platform::ui::registerUiComponents();
        platform::audio::registerAudioComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<game::FlyInAnimation>("FlyInAnimation");
        r.add<game::ScaleAnimation>("ScaleAnimation");
        r.add<game::FIlAmountTween>("FIlAmountTween");
        r.add<game::FadeTween>("FadeTween");
        r.add<game::MoveTween>("MoveTween");
        platform::store::PersistentStore::setCurrent(&store);
        platform::ui::UiSettings::setScreenSize({1280, 720});
        // The motions name their landing sound by this same string in animationCompleteSound.
        audio.addClip(platform::audio::AudioClip({"sounds/whoosh"}, 0.1f));
        // As a system of the runtime the engine is stepped by the frames that the tests run.
        rt.addSystem(tweens);
    }
    // The body runs before the members are destroyed, so the current store pointer is cleared
    // while the store still exists.
    ~UiMotionTest() override { platform::store::PersistentStore::setCurrent(nullptr); }

    static constexpr float kStep = 0.0625f;
    // The cast truncates: 0.5 s gives 8 frames and 0.4375 s gives 7, but a time that is not a
    // multiple of 0.0625 would lose its remainder. Keep to sixteenths.
    void seconds(float s) { rt.runFrames(static_cast<int>(s / kStep), kStep); }

    // Elements named after their motion, each with a RectTransform, an Image and what `extra`
    // adds, resting at local position (30, 50, 7).
    void load(Json elements) {
        Json objects = Json::array();
        for (auto& [name, components] : elements.items()) {
            // The picture is of type Filled so that the fill tests can read fillAmount from the
            // same element as the other tests.
            Json list = {{{"type", "RectTransform"}, {"fields", {{"anchoredPosition", {10, 20}}}}},
                         {{"type", "Image"}, {"fields", {{"type", "Filled"}}}}};
            for (auto& c : components) list.push_back(c);
            objects.push_back({{"name", name}, {"position", {30, 50, 7}}, {"components", list}});
        }
        rt.scenes().addSceneText("S", Json{{"objects", objects}}.dump());
        // A failed ASSERT returns from this helper only; the calling test carries on to its next
        // line.
        ASSERT_TRUE(rt.scenes().loadNow("S"));
    }
    // The extra brace level around the component makes a list with one entry, which is the shape
    // load iterates over.
    void loadOne(std::string type, Json fields) {
        load({{"Element", {{{"type", type}, {"fields", fields}}}}});
    }
    SceneObject& element(const std::string& name = "Element") { return *rt.find(name); }
    glm::vec3 position(const std::string& name = "Element") {
        return element(name).transform().localPosition;
    }
    // Dereferences the component at once, so it is for elements built by load, which puts an Image
    // on them.
    platform::ui::Image& image(const std::string& name = "Element") {
        return *element(name).getComponent<platform::ui::Image>();
    }
    glm::vec2 anchored(const std::string& name = "Element") {
        return element(name).getComponent<platform::ui::RectTransform>()->anchoredPosition;
    }

    // Order matters here: members are initialised from top to bottom, and both audio and tweens
    // take rt, while audio also takes silence.
    platform::store::MemoryStore store;
    platform::Runtime rt;
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{rt, silence};
    platform::tween::TweenEngine tweens{rt};
};

// The expected places for one side, starting from the rest position (30, 50, 7). The halfway point
// is the plain mean of away and rest: for Up, (1120 + 50) / 2 = 585. The distances are the screen
// size plus 400: 720 + 400 = 1120 and 1280 + 400 = 1680.
struct FlySide {
    std::string side;
    glm::vec3 away;     // where it is put the moment it shows
    glm::vec3 halfway;  // half a second into a one-second linear flight
};

class FlyInSides : public UiMotionTest, public ::testing::WithParamInterface<FlySide> {};

TEST_P(FlyInSides, StartsBeyondTheScreenAndFliesToWhereItRested) {
    loadOne("FlyInAnimation", {{"flyFrom", GetParam().side}});
    // Checked before any frame has run: loading alone must already have moved it away, or it would
    // flash at its rest position.
    EXPECT_EQ(position(), GetParam().away);
    seconds(0.5f);
    EXPECT_EQ(position(), GetParam().halfway);
    seconds(0.5f);
    EXPECT_EQ(position(), glm::vec3(30, 50, 7));
}

INSTANTIATE_TEST_SUITE_P(
    UiMotion, FlyInSides,
    ::testing::Values(FlySide{"Up", {30, 1120, 7}, {30, 585, 7}},
                      FlySide{"Down", {30, -1120, 7}, {30, -535, 7}},
                      // From the left it comes in level with the parent's middle and slants.
                      FlySide{"Left", {-1680, 0, 7}, {-825, 25, 7}},
                      FlySide{"Right", {1680, 50, 7}, {855, 50, 7}}),
    [](const auto& info) { return info.param.side; });

TEST_F(UiMotionTest, AFlyInShownAgainMidFlightStillLandsWhereItRested) {
    loadOne("FlyInAnimation", {{"flyFrom", "Up"}});
    // Halfway it stands at y 585. If showing it again took the current place as the rest position,
    // it would land there instead of at 50.
    seconds(0.5f);
    element().setActive(false);
    element().setActive(true);
    seconds(1.0f);
    EXPECT_EQ(position(), glm::vec3(30, 50, 7));

    // Moved while at rest, that is its new place.
    element().setActive(false);
    // The flight has ended by now, so this move counts as a new rest position, unlike the
    // displaced position of an interrupted flight.
    element().transform().localPosition = {0, 0, 0};
    element().setActive(true);
    seconds(1.0f);
    EXPECT_EQ(position(), glm::vec3(0, 0, 0));
}

TEST_F(UiMotionTest, AFlyInMayMoveAnotherElementAndKeepsItThere) {
    // The motion sits on Mover but names Panel as its target; Panel carries no motion of its own,
    // so any movement it shows comes from Mover.
    load({{"Mover",
           {{{"type", "FlyInAnimation"},
             {"fields", {{"objectToAnimate", "Panel"}, {"flyFrom", "Right"}}}}}},
          {"Panel", Json::array()}});
    EXPECT_EQ(position("Mover"), glm::vec3(30, 50, 7)) << "its own object stays";
    EXPECT_EQ(position("Panel"), glm::vec3(1680, 50, 7));
    seconds(1.0f);
    EXPECT_EQ(position("Panel"), glm::vec3(30, 50, 7));
}

TEST_F(UiMotionTest, AScaleInGrowsFromItsInitialScaleAfterTheDelayWithItsPictureHiddenTillThen) {
    load({{"Element",
           {{{"type", "ScaleAnimation"},
             {"fields",
              {{"initialScale", {0.5, 0.5, 0.5}},
               {"delay", 0.5},
               {"keepDisabledBeforeDelay", true}}}}}}});
    // The frames add up: 1 here and 6 next make 0.4375 s, just short of the 0.5 s delay. Nine more
    // reach 1.0 s, half a second into the growth, where the scale is 0.5 + 0.5 * 0.5 = 0.75.
    rt.frame(kStep);
    EXPECT_EQ(element().transform().localScale, glm::vec3(0.5f));
    EXPECT_FALSE(image().enabled());
    seconds(0.375f);
    EXPECT_FALSE(image().enabled()) << "still waiting";
    seconds(0.5625f);
    EXPECT_TRUE(image().enabled());
    EXPECT_EQ(element().transform().localScale, glm::vec3(0.75f));
    seconds(0.5f);
    EXPECT_EQ(element().transform().localScale, glm::vec3(1.0f));

    // Shown again half-grown, it still grows to its full size.
    element().setActive(false);
    element().setActive(true);
    // By the same timing this stops a quarter of the way into the growth, at 0.5 + 0.5 * 0.25 =
    // 0.625. Taking that as the full size would leave the element small for good.
    seconds(0.75f);
    element().setActive(false);
    element().setActive(true);
    seconds(1.5f);
    EXPECT_EQ(element().transform().localScale, glm::vec3(1.0f));
}

// With reduced motion a panel is where it rests from the frame it shows, delay or not, and
// showing it again mid-way changes nothing; the landing chime still plays.
TEST_F(UiMotionTest, WithReducedMotionPanelsLandAtOnce) {
    // Both settings go into the store before the load, because the elements show, and settle how
    // they move, during it.
    game::state::set(game::state::kReduceMotion);
    store.setString("SoundOn", "1");
    load(
        {{"Fly",
          {{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
           {{"type", "FlyInAnimation"},
            {"fields",
             {{"flyFrom", "Left"}, {"delay", 0.5}, {"animationCompleteSound", "sounds/whoosh"}}}}}},
         {"Grow",
          {{{"type", "ScaleAnimation"},
            {"fields",
             {{"initialScale", {0, 0, 0}}, {"delay", 0.5}, {"keepDisabledBeforeDelay", true}}}}}}});
    EXPECT_EQ(position("Fly"), glm::vec3(30, 50, 7));
    EXPECT_EQ(element("Grow").transform().localScale, glm::vec3(1.0f));
    rt.frame(kStep);
    EXPECT_EQ(position("Fly"), glm::vec3(30, 50, 7));
    EXPECT_TRUE(image("Grow").enabled());
    // The source has playOnAwake off, so the one play counted here can only be the chime. It comes
    // after a single frame, although the delay is half a second.
    EXPECT_EQ(silence.plays().size(), 1u);

    // Turned off again, the next showing flies as before.
    game::state::setFlag(game::state::kReduceMotion, false);
    // The flag takes effect at a showing, so the element has to be hidden and shown before it
    // flies.
    element("Fly").setActive(false);
    element("Fly").setActive(true);
    EXPECT_EQ(position("Fly"), glm::vec3(-1680, 0, 7));
}

// One setting of the stored sound switch and whether the chime should then be heard. The empty
// braces in the table give an empty optional, so the key is not written at all.
struct ChimeCase {
    std::string name;
    std::string component;
    std::optional<std::string> soundOn;  // nothing: the key is absent
    bool heard;
};

class CompletionChime : public UiMotionTest, public ::testing::WithParamInterface<ChimeCase> {};

// The text must be exactly 1: the row with a trailing space stays silent, as do 0 and an absent
// key. Running on to 1.5 s, past the one-second motion, would also reveal a second play.
TEST_P(CompletionChime, PlaysOnceAtTheEndOnlyWhileTheSoundIsOn) {
    if (GetParam().soundOn) store.setString("SoundOn", *GetParam().soundOn);
    load({{"Element",
           {{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}, {"volume", 0.5}}}},
            {{"type", GetParam().component},
             {"fields", {{"animationCompleteSound", "sounds/whoosh"}}}}}}});
    seconds(0.5f);
    EXPECT_TRUE(silence.plays().empty()) << "not before the end";
    seconds(1.0f);
    // ASSERT rather than EXPECT, since the next line indexes the first play.
    ASSERT_EQ(silence.plays().size(), GetParam().heard ? 1u : 0u);
    if (GetParam().heard) EXPECT_FLOAT_EQ(silence.plays()[0].volume, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(UiMotion, CompletionChime,
                         ::testing::Values(ChimeCase{"FlyInSoundOn", "FlyInAnimation", "1", true},
                                           ChimeCase{"ScaleSoundOn", "ScaleAnimation", "1", true},
                                           ChimeCase{"FlyInAbsent", "FlyInAnimation", {}, false},
                                           ChimeCase{"ScaleOff", "ScaleAnimation", "0", false},
                                           ChimeCase{"FlyInOtherText", "FlyInAnimation", "1 ",
                                                     false}),
                         [](const auto& info) { return info.param.name; });

// Setting the volume also writes the on/off text that the chimes test for, so the two stay in
// step: 0.3 gives 1 and 0 gives 0.
TEST_F(UiMotionTest, ThePlayersSoundVolumeDecidesWhetherChimesPlay) {
    game::state::writeSoundVolume(0.3f);
    EXPECT_EQ(game::state::read(game::state::kSoundOn), "1");
    game::state::writeSoundVolume(0.0f);
    EXPECT_EQ(game::state::read(game::state::kSoundOn), "0");
    EXPECT_FLOAT_EQ(game::state::read(game::state::kSoundValue), 0.0f);
}

// The game never stops time itself; a pause at time scale 0 would hold the fly-ins and
// scale-ins but let fades, fills and moves run on.
TEST_F(UiMotionTest, AtTimeScaleZeroOnlyFadesFillsAndMovesGoOn) {
    // Set before the load, so no motion gets a single frame of running time.
    rt.time().setTimeScale(0);
    load({{"Fly", {{{"type", "FlyInAnimation"}, {"fields", Json::object()}}}},
          {"Scale", {{{"type", "ScaleAnimation"}, {"fields", Json::object()}}}},
          {"Fade", {{{"type", "FadeTween"}, {"fields", {{"Time", 1}}}}}},
          {"Fill", {{{"type", "FIlAmountTween"}, {"fields", {{"Time", 1}, {"EndVAlue", 1}}}}}},
          {"Move",
           {{{"type", "MoveTween"}, {"fields", {{"Time", 1}, {"FPosition", {110, 20, 0}}}}}}}});
    seconds(0.5f);
    // Fly and Scale still stand at their starting values, with no fields given: above the screen
    // and at scale 0. The other three are halfway through their second; Move has gone from x 10
    // towards 110 and stands at 60.
    EXPECT_EQ(position("Fly"), glm::vec3(30, 1120, 7));
    EXPECT_EQ(element("Scale").transform().localScale, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(image("Fade").color.a, 0.5f);
    EXPECT_FLOAT_EQ(image("Fill").fillAmount, 0.5f);
    EXPECT_EQ(anchored("Move"), glm::vec2(60, 20));
}

TEST_F(UiMotionTest, AMoveHiddenMidWaySnapsBackAndStops) {
    loadOne("MoveTween", {{"Time", 1}, {"FPosition", {110, 60, 0}}, {"loop", true}});
    // A loop goes out and comes back: after 1 s it is at (110, 60), and half a second later
    // halfway home at (60, 40).
    seconds(1.5f);
    EXPECT_EQ(anchored(), glm::vec2(60, 40)) << "on its way back";
    // The start position takes x and y from anchoredPosition and z from the local position, hence
    // the 7.
    EXPECT_EQ(element().getComponent<game::MoveTween>()->Sposition, glm::vec3(10, 20, 7));
    element().setActive(false);
    EXPECT_EQ(anchored(), glm::vec2(10, 20));
    EXPECT_FALSE(tweens.isTweening(element()));
    // More frames after hiding show that no leftover tween writes the position again.
    seconds(0.5f);
    EXPECT_EQ(anchored(), glm::vec2(10, 20));
}

TEST_F(UiMotionTest, AFillHiddenMidWayEmptiesButTheFillRunsOnToItsEnd) {
    // From 0.2 to 1 the fill covers 0.8 in a second: 0.6 at 0.5 s and 0.8 at 0.75 s. Hiding writes
    // 0 once but leaves the tween running, unlike a hidden move.
    loadOne("FIlAmountTween", {{"Time", 1}, {"startvalue", 0.2}, {"EndVAlue", 1}});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(image().fillAmount, 0.6f);
    element().setActive(false);
    EXPECT_FLOAT_EQ(image().fillAmount, 0.0f);
    seconds(0.25f);
    EXPECT_FLOAT_EQ(image().fillAmount, 0.8f) << "the running fill goes on setting it";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(image().fillAmount, 1.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(UiMotionTest, AFillWithoutAnImageDoesNothing) {
    // Written as raw scene text because load would add an Image. Having start set as well covers
    // both moments at which a fill may begin.
    rt.scenes().addSceneText("S",
                             R"({"objects":[{"name":"Bare","components":[{"type":"FIlAmountTween",
                 "fields":{"Time":1,"EndVAlue":1,"start":true}}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("S"));
    seconds(0.5f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(UiMotionTest, AFadeStartsFromStartvalueAndHidingDropsItThereAtOnce) {
    loadOne("FadeTween", {{"Time", 1}, {"startvalue", 0.2}, {"start", true}});
    rt.frame(kStep);
    EXPECT_EQ(tweens.activeCount(), 2u) << "the enabling fade and the starting one";
    // Eight frames in all, half a second. The starting fade gives 0.25 + 0.75 * 0.5 = 0.625, while
    // the enabling one alone would give 0.2 + 0.8 * 0.5 = 0.6, so the value shows which of the two
    // writes last.
    seconds(0.4375f);
    // The starting fade begins from the enabling one's first step (0.25): both end on 1.
    EXPECT_FLOAT_EQ(image().color.a, 0.625f);
    element().setActive(false);
    EXPECT_FLOAT_EQ(image().color.a, 0.2f);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(image().color.a, 1.0f) << "a fade under way is not stopped";
}

TEST_F(UiMotionTest, AFadeOnACanvasGroupFadesTheGroup) {
    // The element has both a group and an Image, so this also fixes which one the fade prefers.
    load({{"Element",
           {{{"type", "CanvasGroup"}, {"fields", Json::object()}},
            {{"type", "FadeTween"}, {"fields", {{"Time", 1}}}}}}});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(element().getComponent<platform::ui::CanvasGroup>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(image().color.a, 1.0f) << "the picture keeps its own colour";
}

}  // namespace
}  // namespace presentationtest
