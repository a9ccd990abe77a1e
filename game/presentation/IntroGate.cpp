#include "IntroGate.h"

#include "game/state/Keys.h"

namespace game {

void IntroGate::describe(platform::Schema<IntroGate>& s) {
    s.field("loader", &IntroGate::loader).field("introScene", &IntroGate::introScene);
}

// At creation, so the loader has its scene before anything of the splash runs.
void IntroGate::onCreate() {
    if (loader && !introScene.empty() && !state::isSet(state::kIntroSeen))
        loader->sceneToLoad = introScene;
}

}  // namespace game
