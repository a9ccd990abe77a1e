#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Opens the game: starts the ad service's consent gathering when the start-up scene starts,
// and switches between its consent screen and its splash loading screen.
class GameLoad : public platform::Component {
public:
    static inline GameLoad* Instance = nullptr;

    platform::Ref<platform::SceneObject> ConsentLoadingScreen;
    platform::Ref<platform::SceneObject> SplashLoadingScreen;

    static void describe(platform::Schema<GameLoad>& s);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void ShowConsentLoading();
    void HideConsentLoading();
    void ShowSplashLoading();
};

}  // namespace game
