#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/Schema.h"

namespace app {

// Frame times in milliseconds, summed up as `--benchmark` reports them.
struct FrameTimes {
    size_t frames = 0;
    double seconds = 0;  // all frames end to end
    double fps = 0;
    double p50 = 0, p95 = 0, p99 = 0, max = 0;

    static FrameTimes of(std::vector<double> ms);
};

// The nearest rank: the shortest time that at least `p` percent of the frames kept to.
double percentile(const std::vector<double>& sortedMs, double p);

// One drive of the level, from the first frame of its countdown to its end.
struct BenchmarkRun {
    std::string name;     // "uncapped", "capped" or "headless"
    std::string outcome;  // "won", "failed", or "unfinished" (stopped, or out of time)
    // The frame that first puts the loaded level on screen, which uploads what it shows; it
    // belongs to the load and is counted apart from the rest.
    double firstFrameMs = 0;
    FrameTimes all;      // countdown and drive, after the first frame
    FrameTimes driving;  // from the end of the countdown
    struct Slow {
        size_t frame;  // counted from 0, the first frame
        double ms;
    };
    std::vector<Slow> slowest;  // the five slowest after the first, slowest first
    double cpuMsPerFrame = 0;   // every thread of the process, the rasteriser's included
    double peakMemoryMb = 0;    // resident, during this run

    platform::Json json() const;
    // Its summary lines, under benchmarkHeader().
    std::string lines() const;
};

std::string benchmarkHeader();

// Times one drive: each frame from frameStarts() to frameEnds() (its simulation, its drawing and
// its wait for the display), CPU time and peak memory from the constructor to finish().
class BenchmarkClock {
public:
    BenchmarkClock();
    void frameStarts();
    void frameEnds();
    void countdownOver() { countdownFrames_ = ms_.size(); }
    BenchmarkRun finish(std::string name, std::string outcome) const;

private:
    double startCpu_ = 0;
    double frameStart_ = 0;
    size_t countdownFrames_ = 0;
    std::vector<double> ms_;
};

// CPU seconds of every thread of this process so far.
double processCpuSeconds();
// The most memory this process has held resident since the last reset, in MB.
double peakResidentMb();
// Starts the peak anew, where the kernel allows it; else it counts from the process start.
void resetPeakResident();

}  // namespace app
