#include "GameLoad.h"

#include "AdManagement.h"
#include "game/state/Keys.h"
#include "platform/runtime/Time.h"

namespace game {

void GameLoad::describe(platform::Schema<GameLoad>& s) {
    s.field("ConsentLoadingScreen", &GameLoad::ConsentLoadingScreen)
        .field("SplashLoadingScreen", &GameLoad::SplashLoadingScreen);
}

void GameLoad::onCreate() {
    Instance = this;
    // Before any menu plays a click: the volumes read as 0 until a default exists.
    if (state::read(state::kByDefault) == 0) state::writeFirstRunDefaults();
}

void GameLoad::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameLoad::onStart() {
    // A scene left paused (time scale 0) must not freeze the splash loader's count.
    platform::Time::get().setTimeScale(1);
    if (AdManagement::instance) AdManagement::instance->CheckGameStatus();
}

void GameLoad::ShowConsentLoading() {
    if (ConsentLoadingScreen) ConsentLoadingScreen->setActive(true);
}

void GameLoad::HideConsentLoading() {
    if (ConsentLoadingScreen) ConsentLoadingScreen->setActive(false);
}

void GameLoad::ShowSplashLoading() {
    if (SplashLoadingScreen) SplashLoadingScreen->setActive(true);
}

}  // namespace game
