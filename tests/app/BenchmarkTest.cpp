// The benchmark's sums: percentiles by nearest rank over a known table of frame times, and the
// frames split at the end of the countdown.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/Benchmark.h"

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

TEST(BenchmarkClock, SplitsTheDriveFromTheCountdownAndCountsTheCpu) {
    app::BenchmarkClock clock;
    auto frame = [&](int spinMs) {
        clock.frameStarts();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(spinMs);
        while (std::chrono::steady_clock::now() < until) {
        }
        clock.frameEnds();
    };
    for (int i = 0; i < 3; ++i) frame(20);  // a slow countdown
    clock.countdownOver();
    for (int i = 0; i < 5; ++i) frame(2);
    const app::BenchmarkRun run = clock.finish("uncapped", "won");
    EXPECT_EQ(run.all.frames, 8u);
    EXPECT_EQ(run.driving.frames, 5u);
    EXPECT_GE(run.all.max, 20.0);
    EXPECT_LT(run.driving.max, 15.0) << "the countdown's frames counted in the drive";
    // The frames spun the CPU: about 70 ms over 8 frames, less the scheduler's slack.
    EXPECT_GT(run.cpuMsPerFrame, 5.0);
    EXPECT_LT(run.cpuMsPerFrame, 40.0);
    EXPECT_GT(run.peakMemoryMb, 1.0);
    const auto json = run.json();
    EXPECT_EQ(json["name"], "uncapped");
    EXPECT_EQ(json["driving"]["frames"], 5);
}

}  // namespace
