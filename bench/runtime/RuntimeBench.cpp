// Frame-loop costs: component updates, routines, loading a large scene file.
#include <benchmark/benchmark.h>

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneFile.h"

using namespace platform;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    float speed = 1;
    void onUpdate() override { angle += speed * 0.016f; }
    static void describe(Schema<Spinner>& s) {
        s.field("speed", &Spinner::speed).field("angle", &Spinner::angle);
    }
};

void registerBenchComponents() {
    ComponentRegistry::instance().add<Spinner>("Spinner");
}

// The whole frame with 10,000 updating components; reported per component update.
void BM_FrameWith10kComponentUpdates(benchmark::State& state) {
    Runtime rt;
    const int n = 10000;
    for (int i = 0; i < n / 10; ++i) {
        SceneObject& o = rt.createObject("O");
        for (int k = 0; k < 10; ++k) o.addComponent<Spinner>();
    }
    rt.frame();
    for (auto _ : state) rt.frame();
    // Seconds per component update, printed with an SI prefix (n = nanoseconds).
    state.counters["per_update"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10kComponentUpdates)->Unit(benchmark::kMicrosecond);

class Ticker : public Component {
public:
    int ticks = 0;
    Routine Tick() {
        co_await NextFrame{};
        ++ticks;
    }
};

// Starting 1,000 routines that each wait one frame, then the frame that resumes them all.
void BM_Start1000RoutinesAndResume(benchmark::State& state) {
    Runtime rt;
    SceneObject& o = rt.createObject("O");
    auto& t = o.addComponent<Ticker>();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) t.startRoutine(t.Tick());
        rt.frame();
    }
    benchmark::DoNotOptimize(t.ticks);
}
BENCHMARK(BM_Start1000RoutinesAndResume)->Unit(benchmark::kMicrosecond);

std::string sceneOf(int objects) {
    Json root{{"name", "Big"}};
    Json list = Json::array();
    // Groups of ten children under a parent, each with a component and a field or two.
    for (int g = 0; g < objects / 10; ++g) {
        Json group{{"name", "G" + std::to_string(g)}, {"position", {g, 0, 0}}};
        Json kids = Json::array();
        for (int k = 0; k < 9; ++k)
            kids.push_back(
                {{"name", "C" + std::to_string(k)},
                 {"components", Json::array({{{"type", "Spinner"}, {"fields", {{"speed", k}}}}})}});
        group["children"] = kids;
        list.push_back(group);
    }
    root["objects"] = list;
    return root.dump();
}

void BM_Load5000ObjectScene(benchmark::State& state) {
    const std::string text = sceneOf(5000);
    for (auto _ : state) {
        auto rt = std::make_unique<Runtime>();
        rt->scenes().addSceneText("Big", text);
        if (!rt->scenes().loadNow("Big") || rt->activeScene().objectCount() != 5000)
            state.SkipWithError("scene did not load");
        state.PauseTiming();  // tearing the scene down is not part of loading it
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    registerBenchComponents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
