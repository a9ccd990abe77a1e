// The benchmark's sums: percentiles by nearest rank over a known table of frame times, and the
// frames split at the end of the countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/Benchmark.h"
#include "app/GameWindow.h"

namespace {

struct PercentileCase {
    const char* name;
    std::vector<double> ms;  // in the order the frames came
    double p50, p95, p99, max, seconds;
};
class FramePercentiles : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(FramePercentiles, AreTheNearestRankOfTheSortedTimes) {
    const PercentileCase& c = GetParam();
    const app::FrameTimes t = app::FrameTimes::of(c.ms);
    EXPECT_EQ(t.frames, c.ms.size());
    EXPECT_DOUBLE_EQ(t.p50, c.p50);
    EXPECT_DOUBLE_EQ(t.p95, c.p95);
    EXPECT_DOUBLE_EQ(t.p99, c.p99);
    EXPECT_DOUBLE_EQ(t.max, c.max);
    EXPECT_NEAR(t.seconds, c.seconds, 1e-9);
    EXPECT_NEAR(t.fps, static_cast<double>(c.ms.size()) / c.seconds, 1e-6);
}

std::vector<double> oneToHundred() {
    std::vector<double> ms;
    for (int i = 100; i >= 1; --i) ms.push_back(i);  // backwards: the order must not matter
    return ms;
}

// A hundred frames, two of them hitches: p99 lands on the smaller hitch, max on the larger, and
// p95 stays with the steady frames.
std::vector<double> steadyWithTwoHitches() {
    std::vector<double> ms(100, 16.7);
    ms[40] = 70.0;
    ms[41] = 72.0;
    return ms;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FramePercentiles,
    ::testing::Values(
        PercentileCase{"OneToHundred", oneToHundred(), 50, 95, 99, 100, 5.050},
        PercentileCase{"SteadyWithTwoHitches", steadyWithTwoHitches(), 16.7, 16.7, 70, 72,
                       (98 * 16.7 + 142) / 1000},
        PercentileCase{"TenFramesRoundUp", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 10, 10, 10, 0.055},
        PercentileCase{"OneFrame", {33.0}, 33, 33, 33, 33, 0.033}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramePercentiles, OfNoFramesAreZeroRatherThanNotANumber) {
    const app::FrameTimes t = app::FrameTimes::of({});
    EXPECT_EQ(t.frames, 0u);
    EXPECT_EQ(t.fps, 0);
    EXPECT_EQ(t.p99, 0);
    EXPECT_EQ(t.max, 0);
}

TEST(BenchmarkClock, SetsTheFirstFrameApartAndSplitsTheDriveFromTheCountdown) {
    app::BenchmarkClock clock;
    auto frame = [&](int spinMs) {
        clock.frameStarts();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(spinMs);
        while (std::chrono::steady_clock::now() < until) {
        }
        clock.frameEnds();
    };
    frame(40);                              // the level's first frame, with its uploads
    for (int i = 0; i < 3; ++i) frame(20);  // a slow countdown
    clock.countdownOver();
    for (int i = 0; i < 5; ++i) frame(2);
    const app::BenchmarkRun run = clock.finish("uncapped", "won");
    EXPECT_GE(run.firstFrameMs, 40.0);
    EXPECT_EQ(run.all.frames, 8u);
    EXPECT_GE(run.all.max, 20.0);
    EXPECT_LT(run.all.max, 40.0) << "the first frame counted with the rest";
    EXPECT_EQ(run.driving.frames, 5u);
    EXPECT_LT(run.driving.max, 15.0) << "the countdown's frames counted in the drive";
    ASSERT_EQ(run.slowest.size(), 5u);
    EXPECT_EQ(run.slowest[0].frame, 1u) << "frames count from the first, which is left out";
    EXPECT_GE(run.slowest[2].ms, 20.0);
    EXPECT_LT(run.slowest[3].ms, 15.0);
    // The frames spun the CPU: about 110 ms over 9 frames, less the scheduler's slack.
    EXPECT_GT(run.cpuMsPerFrame, 6.0);
    EXPECT_LT(run.cpuMsPerFrame, 60.0);
    EXPECT_GT(run.peakMemoryMb, 1.0);
    const auto json = run.json();
    EXPECT_EQ(json["name"], "uncapped");
    EXPECT_EQ(json["driving"]["frames"], 5);
    EXPECT_EQ(json["slowestFrames"].size(), 5u);
}

// The cap follows the display, unless the display reports no rate or one no screen has (a
// virtual display has said 5441 Hz, which left the windowed game with no cap at all).
TEST(FrameCap, FollowsTheDisplayWithinWhatScreensCanShow) {
    const std::pair<int, int> reportedToCap[] = {{60, 60}, {144, 144}, {0, 60}, {5441, 60}};
    for (const auto& [reported, cap] : reportedToCap)
        EXPECT_EQ(app::GameWindow::frameRateFor(reported), cap) << reported << " Hz";
}

}  // namespace
