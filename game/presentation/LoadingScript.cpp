/*
 * Fakes a loading screen with a timer: onStart reports missing widgets and starts Count, which
 * advances the percentage, then asks for the ad and loads the scene. The bar and the text follow
 * the counter, not the state of a real load.
 */
#include "LoadingScript.h"

#include <algorithm>

#include "game/ads/AdManagement.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace game {

using platform::Runtime;

void LoadingScript::describe(platform::Schema<LoadingScript>& s) {
    s.field("sceneToLoad", &LoadingScript::sceneToLoad)
        .field("templevelID", &LoadingScript::templevelID)
        .field("LoadingNumber", &LoadingScript::LoadingNumber)
        .field("loadingFiller", &LoadingScript::loadingFiller)
        .field("loadingText", &LoadingScript::loadingText);
}

void LoadingScript::onStart() {
    // Both widgets are required; without one the count still runs, so the scene still loads.
    if (!loadingFiller)
        platform::Log::error("LoadingScript on " + object().path() + ": loadingFiller is not set");
    if (!loadingText)
        platform::Log::error("LoadingScript on " + object().path() + ": loadingText is not set");
    startRoutine(Count());
}

platform::Routine LoadingScript::Count() {
    Runtime& rt = Runtime::current();
    rt.time().setTimeScale(1.0f);
    // The test admits 100 and the step comes first, so from 0 there are 101 passes, about 10 s,
    // and the counter ends at 101. The min below holds the bar at full, and the "100%" test keeps
    // the text from going on to "101%". A preset above 100 skips the loop and loads at once.
    while (LoadingNumber <= 100) {
        ++LoadingNumber;
        if (loadingFiller)
            loadingFiller->setFillAmount(
                std::min(static_cast<float>(LoadingNumber) / 100.0f, 1.0f));
        co_await platform::Seconds{0.1f};
        if (loadingText && loadingText->text != "100%")
            loadingText->setText(std::to_string(LoadingNumber) + "%");
    }
    if (AdManagement::instance) AdManagement::instance->ShowAppOpenAd();
    rt.scenes().loadScene(sceneToLoad);
}

}  // namespace game
