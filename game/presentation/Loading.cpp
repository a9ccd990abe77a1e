/*
 * Runs a loading screen as one routine: it sets time to normal speed, shows the ad banner, waits
 * half a second, then starts the load and polls it once a frame. showProgress draws each poll and
 * lets the scene activate when the load is far enough, and onDestroy takes the banner down.
 */
#include "Loading.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/ads/AdManagement.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"

namespace game {

using platform::Runtime;

void Loading::describe(platform::Schema<Loading>& s) {
    s.field("sceneToLoad", &Loading::sceneToLoad)
        .field("loadingText", &Loading::loadingText)
        .field("fillImage", &Loading::fillImage);
}

void Loading::onStart() {
    if (!loadingText)
        platform::Log::error("Loading on " + object().path() +
                             ": loadingText is not set; loading without a percentage");
    startRoutine(LoadScene());
}

void Loading::onDestroy() {
    if (AdManagement::instance) AdManagement::instance->HideLoadingBanner();
}

platform::Routine Loading::LoadScene() {
    Runtime& rt = Runtime::current();
    rt.time().setTimeScale(1.0f);
    if (AdManagement::instance) AdManagement::instance->ShowLoadingBanner();
    co_await platform::Seconds{0.5f};

    std::shared_ptr<platform::AsyncSceneLoad> load = rt.scenes().loadSceneAsync(sceneToLoad);
    // Held back before the first poll, so the new scene cannot take over until showProgress has
    // written "100%".
    load->allowSceneActivation = false;
    // Activation replaces this scene, which ends the routine with its owner.
    while (!load->isDone()) {
        showProgress(*load);
        co_await platform::NextFrame{};
    }
}

void Loading::showProgress(platform::AsyncSceneLoad& load) {
    const float progress = load.progress();
    // A load waiting for activation counts as full at 0.9, so that range is stretched over the
    // whole bar: a progress of 0.45 gives p = 0.5 and "50%".
    const float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (loadingText)
        loadingText->setText(std::to_string(static_cast<int>(std::nearbyint(p * 100.0f))) + "%");
    if (fillImage) fillImage->setFillAmount(p);
    if (progress >= 0.9f) {
        if (loadingText) loadingText->setText("100%");
        load.allowSceneActivation = true;
    }
}

}  // namespace game
