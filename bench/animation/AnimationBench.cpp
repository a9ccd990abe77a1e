// Animation costs a frame: 100 figures whose animators turn seven joints each while they switch
// between walking and running, and 100 interface badges whose clip players fade and scale them
// About 30 µs a frame on this machine, against a budget of 0.2 ms.
#include <benchmark/benchmark.h>

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/registerAnimationComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/registerUiComponents.h"

using namespace platform;

namespace {

constexpr int kCount = 100;
// Paths from the figure's own object, which holds the Animator, down to each joint. They must
// match the names that figure() nests, or the curves have nothing to turn.
const char* const kJoints[] = {
    "Hips",      "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/ArmL", "Hips/Spine/ArmR",
    "Hips/LegL", "Hips/LegR"};

// One looping clip with a rotation curve for each joint. The keys at 0 and 1 are equal, so the
// loop closes without a jump: a swing of 20 goes from 20 to -20 at 0.5 and back to 20.
Json swingClip(float swing) {
    Json curves = Json::array();
    for (const char* joint : kJoints)
        curves.push_back({{"path", joint},
                          {"property", "rotation"},
                          {"keys", Json::array({Json::array({0, {swing, 0, 0}}),
                                                Json::array({0.5, {-swing, 0, 0}}),
                                                Json::array({1, {swing, 0, 0}})})}});
    return {{"loop", true}, {"curves", curves}};
}

// Two states joined by opposite tests of the same bool, so setting "run" is all it takes to start
// a switch, and each switch blends for 0.2. Both clips drive the same seven joints.
Json figureGraph() {
    return {
        {"parameters", Json::array({{{"name", "run"}, {"type", "bool"}}})},
        {"states", Json::array({{{"name", "Walk"}, {"clip", swingClip(20)}},
                                {{"name", "Run"}, {"clip", swingClip(45)}}})},
        {"transitions",
         Json::array({{{"from", "Walk"},
                       {"to", "Run"},
                       {"duration", 0.2},
                       {"conditions", Json::array({{{"parameter", "run"}, {"is", true}}})}},
                      {{"from", "Run"},
                       {"to", "Walk"},
                       {"duration", 0.2},
                       {"conditions", Json::array({{{"parameter", "run"}, {"is", false}}})}}})}};
}

// The object tree behind kJoints: Hips holds Spine and both legs, and Spine holds the head and
// both arms.
Json figure(int i) {
    Json hips = {
        {"name", "Hips"},
        {"children",
         Json::array({{{"name", "Spine"},
                       {"children",
                        Json::array({{{"name", "Head"}}, {{"name", "ArmL"}}, {{"name", "ArmR"}}})}},
                      {{"name", "LegL"}},
                      {{"name", "LegR"}}})}};
    // The number in the name is how the benchmark finds each figure's Animator again after
    // loading.
    return {{"name", "Figure" + std::to_string(i)},
            {"components",
             Json::array({{{"type", "Animator"}, {"fields", {{"graph", figureGraph()}}}}})},
            {"children", Json::array({hips})}};
}

// Each badge adds two curves, alpha and scale, so 100 badges make 200 beside the figures' 700
// joint curves.
Json badge(int i) {
    Json clip = {
        {"name", "pulse"},
        {"loop", true},
        {"curves",
         Json::array({{{"property", "alpha"},
                       {"keys", Json::array({Json::array({0, 0.5}), Json::array({0.6, 1})})}},
                      {{"property", "scale"},
                       {"keys", Json::array({Json::array({0, {1, 1, 1}}),
                                             Json::array({0.6, {1.1, 1.1, 1}})})}}})}};
    return {
        {"name", "Badge" + std::to_string(i)},
        {"components",
         Json::array({{{"type", "RectTransform"}},
                      {{"type", "CanvasGroup"}},
                      {{"type", "Image"}},
                      {{"type", "ClipPlayer"}, {"fields", {{"clips", Json::array({clip})}}}}})}};
}

// Builds one scene as JSON, loads it by name and times whole runtime frames, so the figure covers
// everything a frame does and not the animation alone.
void BM_Frame100FiguresAnd100Badges(benchmark::State& state) {
    // Component types are named as strings in the scene, so both sets are registered before it is
    // loaded.
    ui::registerUiComponents();
    registerAnimationComponents();
    Runtime rt;
    Json objects = Json::array();
    for (int i = 0; i < kCount; ++i) objects.push_back(figure(i));
    Json canvas = {{"name", "Canvas"},
                   {"components", Json::array({{{"type", "Canvas"}}})},
                   {"children", Json::array()}};
    for (int i = 0; i < kCount; ++i) canvas["children"].push_back(badge(i));
    objects.push_back(canvas);
    rt.scenes().addSceneText("Bench", Json{{"objects", objects}}.dump());
    if (!rt.scenes().loadNow("Bench")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Looked up once, ahead of the timed loop, so that finding objects by path adds nothing to the
    // frame time. The pointers hold as long as the scene stays loaded.
    std::vector<Animator*> animators;
    for (int i = 0; i < kCount; ++i)
        animators.push_back(rt.find("Figure" + std::to_string(i))->getComponent<Animator>());
    uint64_t frame = 0;
    // Adding i staggers the switches: frame 0 sets figures 0 and 60, and no frame sets more than
    // two. Figure 5 is set at frame 55 to false (0 + 5 is odd) and at frame 115 to true (1 + 5 is
    // even), so its value flips every 60 frames.
    for (auto _ : state) {
        // Every figure changes pace once a second, so blends run all the time somewhere.
        for (int i = 0; i < kCount; ++i)
            if ((frame + i) % 60 == 0) animators[i]->SetBool("run", (frame / 60 + i) % 2 == 0);
        rt.frame();
        ++frame;
    }
}
BENCHMARK(BM_Frame100FiguresAnd100Badges)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
