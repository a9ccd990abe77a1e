/*
 * Leaves the arrows as the scene has them unless the stored tutorial value is exactly 1, then
 * deactivates those that are set.
 */
#include "OnBording.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void OnBording::describe(platform::Schema<OnBording>& s) {
    s.field("ArrowUI", &OnBording::ArrowUI).field("tutroilValue", &OnBording::tutroilValue);
}

void OnBording::onStart() {
    if (state::read(state::kTutorialValue) != 1) return;
    for (auto& arrow : ArrowUI)
        if (arrow) arrow->setActive(false);
}

}  // namespace game
