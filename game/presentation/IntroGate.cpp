#include "IntroGate.h"

#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"

namespace game {

void IntroGate::describe(platform::Schema<IntroGate>& s) {
    s.field("loader", &IntroGate::loader)
        .field("introScene", &IntroGate::introScene)
        .op("Replay", &IntroGate::Replay);
}

// At creation, so the loader has its scene before anything of the splash runs.
void IntroGate::onCreate() {
    if (loader && !introScene.empty() && !state::isSet(state::kIntroSeen))
        loader->sceneToLoad = introScene;
}

void IntroGate::Replay() {
    if (!introScene.empty()) platform::Runtime::current().scenes().loadScene(introScene);
}

}  // namespace game
