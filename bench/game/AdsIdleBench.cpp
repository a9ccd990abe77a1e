// What the ad service and the timer manager cost a frame once start-up is over and nothing
// is showing: the start-up scene is run through the loading screen into the level, then
// frames are timed, against the level opened directly.
#include <benchmark/benchmark.h>

#include "game/ads/AdManagement.h"
#include "game/ads/TimersManager.h"
#include "game/registry.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/os/FakeOs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"

using namespace platform;

namespace {

const std::filesystem::path kData = DUNECREST_DATA_DIR;

ads::AdNetworkSettings quietNetwork() {
    auto s = ads::AdNetworkSettings::load(kData / "settings" / "ads.json");
    s.apply("consent.statusAtStart=obtained");  // a returning player: no form to answer
    s.apply("viewer.mode=auto");                // an app-open ad at the end closes by itself
    return s;
}

void BM_IdleFrameAfterStartup(benchmark::State& state) {
    const bool withAds = state.range(0) == 1;
    store::MemoryStore store;
    store::PersistentStore::setCurrent(&store);
    os::FakeOs os;
    Runtime rt;
    ads::AdSdk sdk(rt, quietNetwork());
    ads::VideoNetwork video(sdk);
    analytics::Analytics analytics;
    physics::PhysicsWorld world(rt);
    rt.addSystem(world);
    tween::TweenEngine tweens(rt);
    rt.addSystem(tweens);
    game::AdManagement::settingsFolder = kData / "settings";
    rt.scenes().setSceneDirectory(kData / "scenes");
    rt.scenes().setWaitForBackgroundLoads(true);
    if (withAds) {
        rt.scenes().loadNow("SplashScene");
        rt.runFrames(60 * 15);  // consent, initialisation, preloads, the timed loader, its ad
        if (rt.scenes().activeSceneName() != "MainScene" || !game::AdManagement::instance ||
            !game::AdManagement::instance->isAdInitialized)
            state.SkipWithError("start-up did not reach its target scene with ads initialised");
        game::TimersManager::Instance();  // the manager lives on, idle, as after a panel
    } else {
        rt.scenes().loadNow("MainScene");
        rt.runFrames(60);
    }
    for (auto _ : state) rt.frame();
    store::PersistentStore::setCurrent(nullptr);
}
BENCHMARK(BM_IdleFrameAfterStartup)->ArgName("ads")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    game::registerComponents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
