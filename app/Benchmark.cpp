/*
 * Measures frame times, processor time and peak memory of a run and formats them as JSON or table
 * text. A BenchmarkClock notes the starting processor time and resets the memory peak when
 * created, then collects one duration for each frameStarts() and frameEnds() pair. finish() turns
 * those durations into a BenchmarkRun, keeping the first frame apart from the statistics.
 */
#include "Benchmark.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace app {

namespace {

// The steady clock does not jump when the system time is set. Its zero point means nothing, so
// only differences between two calls are of use.
double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

platform::Json timesJson(const FrameTimes& t) {
    return {{"frames", t.frames}, {"seconds", t.seconds}, {"fps", t.fps},  {"p50Ms", t.p50},
            {"p95Ms", t.p95},     {"p99Ms", t.p99},       {"maxMs", t.max}};
}

std::string row(const std::string& name, const FrameTimes& t, const std::string& rest) {
    char line[160];
    std::snprintf(line, sizeof line, "%-10s %7zu %8.1f %7.3f %7.3f %7.3f %7.3f%s", name.c_str(),
                  t.frames, t.fps, t.p50, t.p95, t.p99, t.max, rest.c_str());
    return line;
}

}  // namespace

// Nearest rank, with no interpolation, on values that must be sorted ascending. For 10 values, p
// 50 gives rank 5 and index 4, and p 95 gives 9.5, rounded up to rank 10, the largest. The clamp
// keeps p 0 on the first value.
double percentile(const std::vector<double>& sortedMs, double p) {
    if (sortedMs.empty()) return 0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sortedMs.size()));
    const auto index = static_cast<size_t>(std::clamp(rank, 1.0, double(sortedMs.size()))) - 1;
    return sortedMs[index];
}

// Takes its own copy because it sorts, and the caller's frame order must survive. No frames leaves
// the default result.
FrameTimes FrameTimes::of(std::vector<double> ms) {
    FrameTimes t;
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    t.frames = ms.size();
    t.seconds = std::accumulate(ms.begin(), ms.end(), 0.0) / 1000.0;
    t.fps = t.seconds > 0 ? static_cast<double>(t.frames) / t.seconds : 0;
    t.p50 = percentile(ms, 50);
    t.p95 = percentile(ms, 95);
    t.p99 = percentile(ms, 99);
    t.max = ms.back();
    return t;
}

platform::Json BenchmarkRun::json() const {
    platform::Json j = {{"name", name}, {"outcome", outcome}, {"firstFrameMs", firstFrameMs}};
    // The overall times merge into the top level, while the driving times get their own object
    // because both use the same keys.
    j.update(timesJson(all));
    j["driving"] = timesJson(driving);
    j["slowestFrames"] = platform::Json::array();
    for (const Slow& s : slowest) j["slowestFrames"].push_back({{"frame", s.frame}, {"ms", s.ms}});
    j["cpuMsPerFrame"] = cpuMsPerFrame;
    j["peakMemoryMb"] = peakMemoryMb;
    return j;
}

std::string benchmarkHeader() {
    return "run         frames      fps  p50 ms  p95 ms  p99 ms  max ms  cpu ms/frame  peak MB";
}

std::string BenchmarkRun::lines() const {
    char rest[80];
    std::snprintf(rest, sizeof rest, " %13.2f %8.1f  %s", cpuMsPerFrame, peakMemoryMb,
                  outcome.c_str());
    std::string text = row(name, all, rest) + "\n" + row("  driving", driving, "") + "\n";
    char first[64];
    std::snprintf(first, sizeof first, "  first frame %.1f ms; slowest after it:", firstFrameMs);
    text += first;
    for (const Slow& s : slowest) {
        char one[48];
        std::snprintf(one, sizeof one, " #%zu %.1f ms", s.frame, s.ms);
        text += one;
    }
    return text;
}

BenchmarkClock::BenchmarkClock() : startCpu_(processCpuSeconds()) {
    resetPeakResident();
}

void BenchmarkClock::frameStarts() {
    frameStart_ = nowMs();
}

void BenchmarkClock::frameEnds() {
    ms_.push_back(nowMs() - frameStart_);
}

BenchmarkRun BenchmarkClock::finish(std::string name, std::string outcome) const {
    BenchmarkRun run;
    run.name = std::move(name);
    run.outcome = std::move(outcome);
    if (ms_.empty()) return run;
    run.firstFrameMs = ms_.front();
    // Skips the first frame, which firstFrameMs reports alone. A run of one frame leaves this
    // range empty.
    run.all = FrameTimes::of({ms_.begin() + 1, ms_.end()});
    const auto countdown =
        static_cast<std::ptrdiff_t>(std::clamp<size_t>(countdownFrames_, 1, ms_.size()));
    // Starts after the countdown, and past the first frame even when the countdown is 0. A run of
    // 100 frames with a countdown of 180 is clamped to 100, so the range is empty, not out of
    // bounds.
    run.driving = FrameTimes::of({ms_.begin() + countdown, ms_.end()});
    // Pairs each time with its frame number before sorting, since the order is lost afterwards.
    // Only the five slowest need sorting.
    for (size_t i = 1; i < ms_.size(); ++i) run.slowest.push_back({i, ms_[i]});
    const size_t kept = std::min<size_t>(run.slowest.size(), 5);
    std::partial_sort(run.slowest.begin(), run.slowest.begin() + static_cast<std::ptrdiff_t>(kept),
                      run.slowest.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    run.slowest.resize(kept);
    // Divides by the full frame count, first frame included, and covers work between frames too.
    // Threads add up, so this can exceed the time a frame took.
    run.cpuMsPerFrame =
        (processCpuSeconds() - startCpu_) * 1000.0 / static_cast<double>(ms_.size());
    run.peakMemoryMb = peakResidentMb();
    return run;
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double peakResidentMb() {
    std::ifstream status("/proc/self/status");
    // VmHWM is the peak resident size in kB, hence the division by 1024. Where that line is not
    // found, getrusage supplies the peak, which Linux also gives in kB.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void resetPeakResident() {
    // On Linux, writing 5 here resets the peak resident size to the current one, so memory used
    // before the benchmark does not count. A failed write goes unreported.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace app
