// Tween engine costs: a frame with 1,000 running tweens, and the churn of starting and ending
// them. The budget is 0.3 ms a frame for 1,000 tweens.
#include <benchmark/benchmark.h>

#include "platform/runtime/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace platform::tween;

namespace {

constexpr int kTweens = 1000;

Ease easeFor(int i) {
    return static_cast<Ease>(i % kEaseCount);
}

// Ping-pong tweens never end, so every frame advances all of them.
void startMoves(Runtime& rt, TweenEngine& engine) {
    for (int i = 0; i < kTweens; ++i) {
        SceneObject& o = rt.createObject("O");
        engine.moveLocal(o, {1, 2, 3}, 0.5f + 0.001f * i).setEase(easeFor(i)).setPingPong();
    }
}

// A fifth of each kind; alpha tweens drive an image and a text below it.
void startMixed(Runtime& rt, TweenEngine& engine, float& sink) {
    for (int i = 0; i < kTweens; ++i) {
        SceneObject& o = rt.createObject("O");
        const float len = 0.5f + 0.001f * i;
        TweenHandle h;
        switch (i % 5) {
            case 0:
                h = engine.moveLocal(o, {1, 2, 3}, len);
                break;
            case 1:
                h = engine.scaleLocal(o, {2, 2, 2}, len);
                break;
            case 2:
                o.addComponent<ui::RectTransform>();
                h = engine.moveAnchored(o, {100, 50}, len);
                break;
            case 3:
                o.addComponent<ui::Image>();
                o.createChild("Label").addComponent<ui::Text>();
                h = engine.alpha(o, 0, len);
                break;
            default:
                h = engine.value(o, 0, 1, len, [&sink](float v) { sink += v; });
                break;
        }
        h.setEase(easeFor(i)).setPingPong();
    }
}

void BM_Frame1000MoveTweens(benchmark::State& state) {
    Runtime rt;
    TweenEngine engine(rt);
    rt.addSystem(engine);
    startMoves(rt, engine);
    rt.frame();
    for (auto _ : state) rt.frame();
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_Frame1000MoveTweens)->Unit(benchmark::kMicrosecond);

void BM_Frame1000MixedTweens(benchmark::State& state) {
    Runtime rt;
    TweenEngine engine(rt);
    rt.addSystem(engine);
    float sink = 0;
    startMixed(rt, engine, sink);
    rt.frame();
    for (auto _ : state) rt.frame();
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_Frame1000MixedTweens)->Unit(benchmark::kMicrosecond);

// The engine's own step, without the rest of the frame.
void BM_Advance1000MixedTweens(benchmark::State& state) {
    Runtime rt;
    TweenEngine engine(rt);
    float sink = 0;
    startMixed(rt, engine, sink);
    for (auto _ : state) engine.advance(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = kTweens;
}
BENCHMARK(BM_Advance1000MixedTweens)->Unit(benchmark::kMicrosecond);

// Starting 1,000 quarter-second tweens and running the 16 frames until all have completed.
void BM_Start1000AndRunToTheEnd(benchmark::State& state) {
    Runtime rt;
    TweenEngine engine(rt);
    rt.addSystem(engine);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kTweens; ++i) objects.push_back(&rt.createObject("O"));
    int completed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            engine.moveLocal(*objects[i], {1, 0, 0}, 0.25f).setEase(easeFor(i)).setOnComplete([&] {
                ++completed;
            });
        rt.runFrames(16);
    }
    if (engine.activeCount() != 0) state.SkipWithError("tweens left running");
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_Start1000AndRunToTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
