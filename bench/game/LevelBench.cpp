// The gameplay scene, headless, in the real app: loading it with its 40 zones, a driving
// frame (and the physics step inside it), and whole levels run as fast as they simulate.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <chrono>

#include "app/ScratchGame.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"

namespace {

struct Game {
    app::ScratchGame app{"bench", DUNECREST_DATA_DIR};

    bool open(int mode, int level) { return app->openLevel(mode, level).empty(); }
    // Level 11 of the desert, the autopilot up to speed on its track.
    bool startDrive() {
        if (!open(0, 10) || !app->autopilot(true).empty()) return false;
        for (int f = 0; f < 120; ++f) app->step();
        return true;
    }
    bool shown(const char* path) {
        platform::SceneObject* o = app->runtime().find(path);
        return o && o->activeInHierarchy();
    }
};

void BM_LoadMainScene(benchmark::State& state) {
    Game g;
    for (auto _ : state)
        if (!g.app->runtime().scenes().loadNow("MainScene"))
            state.SkipWithError("MainScene did not load");
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DrivingFrame(benchmark::State& state) {
    Game g;
    if (!g.startDrive()) {
        state.SkipWithError("level 11 did not start");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        g.app->step();
        if (++frames == 600) {  // keep it on the road: restart the drive from the line
            state.PauseTiming();
            g.startDrive();
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

// One physics step of the same drive, alone: the frame above minus this is the components.
void BM_DrivingPhysicsStep(benchmark::State& state) {
    Game g;
    if (!g.startDrive()) {
        state.SkipWithError("level 11 did not start");
        return;
    }
    auto& world = *platform::physics::PhysicsWorld::current();
    int steps = 0;
    for (auto _ : state) {
        world.step();
        if (++steps == 600) {
            state.PauseTiming();
            g.startDrive();
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrivingPhysicsStep)->Unit(benchmark::kMicrosecond);

// From the end of the countdown to the win panel; "realtime" is simulated over wall time.
void BM_WholeLevel(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    Game g;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!g.open(mode, level) || !g.app->autopilot(true).empty()) {
            state.SkipWithError("the level did not start");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (!g.shown("PopupCanvas/Win") && !g.shown("PopupCanvas/WinEnd") &&
               !g.shown("PopupCanvas/Loose") && frames < 60 * 400) {
            if (g.shown("RatePopup")) g.app->click(*g.app->runtime().find("RatePopup/Panel/Later"));
            g.app->step();
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += frames / 60.0;
        if (!g.shown("PopupCanvas/Win") && !g.shown("PopupCanvas/WinEnd")) {
            state.SkipWithError("the level was not won");
            return;
        }
    }
    state.counters["realtime_x"] = simulated / wall;
    state.counters["level_s"] = simulated / static_cast<double>(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WholeLevel)
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({0, 19})
    ->Args({1, 19})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
