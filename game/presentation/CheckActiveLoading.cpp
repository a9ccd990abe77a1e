/*
 * Looks up the ad panel when the scene starts and switches one object off; with no panel there is
 * nothing to do.
 */
#include "CheckActiveLoading.h"

#include "game/ads/AdLoad.h"

namespace game {

void CheckActiveLoading::describe(platform::Schema<CheckActiveLoading>& s) {
    s.field("LoadingCanvas", &CheckActiveLoading::LoadingCanvas);
}

void CheckActiveLoading::onStart() {
    AdLoad* panel = AdLoad::Instance();
    if (!panel) return;
    if (!LoadingCanvas) {
        platform::SceneObject& owner = panel->object();
        // Checked first because child(0) needs at least one child.
        if (owner.childCount() == 0) return;
        LoadingCanvas = owner.child(0);
    }
    if (LoadingCanvas) LoadingCanvas->setActive(false);
}

}  // namespace game
