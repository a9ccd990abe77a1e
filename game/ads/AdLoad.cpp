#include "AdLoad.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "Timer.h"
#include "TimersManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::Runtime;

void AdLoad::describe(platform::Schema<AdLoad>& s) {
    s.field("timeBeforeLoad", &AdLoad::timeBeforeLoad)
        .field("LoadingTime", &AdLoad::LoadingTime)
        .field("timeafterLoad", &AdLoad::timeafterLoad)
        .field("loadingCanvas", &AdLoad::loadingCanvas)
        .field("loadingFiller", &AdLoad::loadingFiller)
        .field("loadingText", &AdLoad::loadingText)
        .op("Initialize", &AdLoad::Initialize)
        .op("StartFiller", &AdLoad::StartFiller)
        .op("SetFiller", &AdLoad::SetFiller);
}

void AdLoad::onCreate() {
    Runtime& rt = Runtime::current();
    // The newest panel wins: the old one goes with whatever it was showing.
    if (_instance && _instance != this) rt.destroy(_instance->object());
    rt.dontDestroyOnLoad(object());
    _instance = this;
    Initialize();
}

void AdLoad::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AdLoad::setPanelActive(bool active) {
    if (loadingCanvas) loadingCanvas->object().setActive(active);
}

void AdLoad::Initialize() {
    setPanelActive(false);
}

void AdLoad::ShowPanel(std::function<void()> onComplete, bool SceneShift) {
    if (loadingFiller) loadingFiller->setFillAmount(0.0f);
    if (loadingText) loadingText->setText("0%");
    setPanelActive(true);

    // Guarded: a panel replaced before its completion never runs it.
    auto timer = std::make_shared<Timer>(
        timeBeforeLoad + LoadingTime + timeafterLoad,
        platform::guarded(this, [onComplete = std::move(onComplete), SceneShift](AdLoad& self) {
            self.complete(onComplete, SceneShift);
        }));
    timer->AddCallback(timeBeforeLoad, platform::guarded(this, &AdLoad::StartFiller));
    timer->SetOwner(&object());
    TimersManager::Add(timer);
}

void AdLoad::complete(const std::function<void()>& onComplete, bool SceneShift) {
    if (loadingText) loadingText->setText("100%");
    if (onComplete) onComplete();
    // With a scene shift the next scene closes the panel.
    if (!SceneShift) setPanelActive(false);
}

void AdLoad::StartFiller() {
    auto timer = std::make_shared<Timer>(LoadingTime, nullptr);
    timer->AddOnUpdateAction(platform::guarded(this, &AdLoad::SetFiller));
    timer->SetOwner(&object());
    TimersManager::Add(timer);
}

void AdLoad::SetFiller(float passedTime) {
    // A zero loading time means the bar is full at once (0/0 would leave it empty).
    const float ratio = LoadingTime != 0.0f ? passedTime / LoadingTime : 1.0f;
    if (loadingFiller) loadingFiller->setFillAmount(std::clamp(ratio, 0.0f, 1.0f));
    if (!loadingText) return;
    // Clamped before the conversion, so no ratio can overflow the integer.
    float percent = ratio * 100.0f;
    percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    const int shown = static_cast<int>(std::nearbyint(percent));  // halves to even
    loadingText->setText(std::to_string(shown) + "%");
}

}  // namespace game
