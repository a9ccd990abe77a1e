/*
 * Checks the pulse that scales a button between a resting and a target size, through delay,
 * easing, looping, disabling and paused time. Each test loads a one-button scene with a few fields
 * overridden, steps the runtime, and compares the scale with the value worked out for that moment.
 * The count of active tweens in the engine shows whether passes overlap, end or are cancelled.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/ScaleTween.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/TweenEngine.h"

namespace presentationtest {
namespace {

using platform::Json;

// A runtime with its tween engine, stepped by 1/16 s (exact in binary, so times add up).
class ScaleTweenTest : public ::testing::Test {
protected:
    ScaleTweenTest() {
        platform::ComponentRegistry::instance().add<game::ScaleTween>("ScaleTween");
        rt.addSystem(engine);
    }

    static constexpr float kStep = 0.0625f;
    // The cast drops any fraction of a step, so s should be a multiple of 1/16: 0.5 gives 8 frames
    // and 1.75 gives 28.
    void seconds(float s) { rt.runFrames(static_cast<int>(s / kStep), kStep); }

    // A button at scale 3 (so a pass that skipped the resting scale shows) pulsing 1 -> 2.
    void load(Json fields) {
        Json base = {{"Time", 1}, {"Sscale", {1, 1, 1}}, {"FScale", {2, 2, 2}}};
        // Fields from the test replace those in the base of the same name and leave the others.
        base.update(fields);
        Json scene = {
            {"objects",
             Json::array(
                 {{{"name", "Button"},
                   {"scale", {3, 3, 3}},
                   {"components", Json::array({{{"type", "ScaleTween"}, {"fields", base}}})}}})}};
        rt.scenes().addSceneText("S", scene.dump());
        ASSERT_TRUE(rt.scenes().loadNow("S"));
        button = rt.find("Button");
    }
    float scale() const { return button->transform().localScale.x; }

    platform::Runtime rt;
    platform::tween::TweenEngine engine{rt};
    platform::SceneObject* button = nullptr;
};

TEST_F(ScaleTweenTest, WithoutStartTheFirstActivationRunsOnePassFromRest) {
    load(Json::object());
    seconds(0.5f);
    EXPECT_EQ(button->transform().localScale, glm::vec3(1.5f));
    EXPECT_EQ(engine.activeCount(), 1u);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    EXPECT_EQ(engine.activeCount(), 0u) << "a pass without Loop ends";
}

// Enabling and starting each begin a pass; the second takes its start from the first's first
// step, and both end on the target together.
TEST_F(ScaleTweenTest, WithStartTheFirstActivationRunsTwoPassesToTheSameEnd) {
    load({{"start", true}});
    rt.frame(kStep);
    EXPECT_EQ(engine.activeCount(), 2u);
    // Nine frames in, the first pass alone would stand at 1.5625. The second began from 1.0625 and
    // runs slightly ahead or behind, so the test asks for a range.
    seconds(0.5f);
    EXPECT_GT(scale(), 1.5f);
    EXPECT_LT(scale(), 1.6f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(ScaleTweenTest, DelayAndEaseShapeEachPass) {
    load({{"Delay", 0.5}, {"EaseType", "InQuad"}});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "waits at rest through the delay";
    // One second in, the pass is half way after its delay, and InQuad gives 0.5 x 0.5 = 0.25 of
    // the distance.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 1.25f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
}

TEST_F(ScaleTweenTest, DisablingStopsTheLoopAtOnceAndEnablingRestartsFromRest) {
    load({{"start", true}, {"Loop", true}});
    seconds(1.75f);
    EXPECT_GT(scale(), 1.0f);
    EXPECT_LT(scale(), 2.0f);

    button->setActive(false);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_FALSE(engine.isTweening(*button)) << "both passes are cancelled";
    seconds(1.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);

    button->setActive(true);
    EXPECT_EQ(engine.activeCount(), 1u) << "onStart does not run again";
    seconds(0.25f);
    EXPECT_FLOAT_EQ(scale(), 1.25f);
    // Counted from the restart, 1.25 s is a quarter into the way back, 2 - 0.25 = 1.75. The next
    // check at 2.75 s is three quarters into the third leg, 1 + 0.75.
    seconds(1.0f);
    EXPECT_FLOAT_EQ(scale(), 1.75f) << "on its way back";
    seconds(1.5f);
    EXPECT_FLOAT_EQ(scale(), 1.75f) << "and out again";
}

TEST_F(ScaleTweenTest, DisablingTheComponentAloneAlsoRestsTheElement) {
    load({{"Loop", true}});
    seconds(0.5f);
    auto* pulse = button->getComponent<game::ScaleTween>();
    pulse->setEnabled(false);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(ScaleTweenTest, PausedTimeDoesNotStopThePulse) {
    // Time is stopped before the load, so the pulse both starts and runs on unscaled time.
    rt.time().setTimeScale(0);
    load({{"Loop", true}});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(scale(), 1.5f);
    seconds(1.0f);
    EXPECT_FLOAT_EQ(scale(), 1.5f) << "back down";
    seconds(0.25f);
    EXPECT_FLOAT_EQ(scale(), 1.25f);
}

TEST_F(ScaleTweenTest, ZeroTimePutsTheElementAtTheTargetAtOnce) {
    load({{"Time", 0}, {"start", true}});
    rt.frame(kStep);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    button->setActive(false);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // With a time of 0 the target is reached inside the activation itself, so no frame is stepped
    // before the check.
    button->setActive(true);
    EXPECT_FLOAT_EQ(scale(), 2.0f) << "without waiting for a frame";
}

}  // namespace
}  // namespace presentationtest
