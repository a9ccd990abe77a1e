// The scene's scale follows the frame times: down at once when frames are slow, back up a step
// at a time, and exactly 1 while frames keep up.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/RenderScale.h"

using platform::render::RenderScale;

namespace {

constexpr float kBudget = RenderScale::Tuning{}.budgetMs;
constexpr float kLowest = RenderScale::Tuning{}.lowest;
constexpr int kJudged = RenderScale::Tuning{}.judged;

// A frame's cost as the renderer sees it: a part that does not shrink (the interface, the copy
// up, presenting) and the scene, whose cost goes with its pixels.
struct Load {
    const char* name;
    float fixedMs, fullSceneMs;
    float at(float scale) const { return fixedMs + fullSceneMs * scale * scale; }
};

// Runs `windows` judged groups of frames under `load`; the scales each group ended on.
std::vector<float> drive(RenderScale& control, const Load& load, int windows) {
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < kJudged; ++f) control.frameTook(load.at(control.scale()));
        scales.push_back(control.scale());
    }
    return scales;
}

class RenderScaleUnderLoad : public testing::TestWithParam<Load> {};

TEST_P(RenderScaleUnderLoad, SettlesOnTheLargestScaleWhoseFramesFitAndStaysThere) {
    const Load load = GetParam();
    RenderScale control;
    const std::vector<float> scales = drive(control, load, 40);
    const float settled = scales.back();
    // Settled: the last ten judgements changed nothing.
    for (size_t i = scales.size() - 10; i < scales.size(); ++i) EXPECT_EQ(scales[i], settled);
    if (load.at(1.0f) <= kBudget) {
        EXPECT_EQ(settled, 1.0f);  // exactly: the frame is drawn as without a scale
        for (float s : scales) EXPECT_EQ(s, 1.0f);
    } else if (load.at(kLowest) > kBudget) {
        EXPECT_EQ(settled, kLowest);
    } else {
        EXPECT_LE(load.at(settled), kBudget);
        // Not blurrier than it needs to be: two steps up would not fit.
        const float step = RenderScale::Tuning{}.step;
        EXPECT_GT(load.at(settled + 2 * step), kBudget) << "settled at " << settled;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, RenderScaleUnderLoad,
    testing::Values(Load{"fastMachine", 1.5f, 5.0f}, Load{"justKeepsUp", 2.0f, 12.0f},
                    Load{"justTooSlow", 2.0f, 13.5f}, Load{"twoCores", 3.0f, 33.0f},
                    Load{"mostlyFixedCost", 9.0f, 20.0f}, Load{"hopeless", 20.0f, 40.0f}),
    [](const testing::TestParamInfo<Load>& info) { return std::string(info.param.name); });

TEST(RenderScale, SlowFramesLowerTheScaleWithinOneJudgement) {
    RenderScale control;
    for (int f = 0; f < kJudged - 1; ++f) EXPECT_EQ(control.frameTook(36.0f), 1.0f);
    const float lowered = control.frameTook(36.0f);
    EXPECT_LT(lowered, 0.7f);
    EXPECT_GE(lowered, kLowest);
}

TEST(RenderScale, AFewHitchesAmongQuickFramesKeepFullScale) {
    RenderScale control;
    for (int w = 0; w < 5; ++w)
        for (int f = 0; f < kJudged; ++f) control.frameTook(f % 10 == 3 ? 80.0f : 8.0f);
    EXPECT_EQ(control.scale(), 1.0f);
}

TEST(RenderScale, ClimbsBackToFullScaleWhenTheLoadGoes) {
    RenderScale control;
    drive(control, Load{"heavy", 3.0f, 33.0f}, 4);
    ASSERT_LT(control.scale(), 1.0f);
    const std::vector<float> scales = drive(control, Load{"light", 1.0f, 4.0f}, 20);
    for (size_t i = 1; i < scales.size(); ++i) EXPECT_GE(scales[i], scales[i - 1]);
    EXPECT_EQ(scales.back(), 1.0f);
}

TEST(RenderScale, ResetAndUnreadableTimesLeaveFullScale) {
    RenderScale control;
    for (int f = 0; f < 5 * kJudged; ++f) {
        control.frameTook(-1.0f);
        control.frameTook(std::numeric_limits<float>::infinity());
        control.frameTook(std::numeric_limits<float>::quiet_NaN());
    }
    EXPECT_EQ(control.scale(), 1.0f);
    drive(control, Load{"heavy", 3.0f, 33.0f}, 2);
    ASSERT_LT(control.scale(), 1.0f);
    // Frames taken before the reset are not judged with those after it.
    for (int f = 0; f < kJudged / 2; ++f) control.frameTook(36.0f);
    control.reset();
    EXPECT_EQ(control.scale(), 1.0f);
    for (int f = kJudged / 2; f < kJudged; ++f) control.frameTook(36.0f);
    EXPECT_EQ(control.scale(), 1.0f);
}

}  // namespace
