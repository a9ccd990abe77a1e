/*
 * Keeps a toggle and the stored ghost flag in step, with the meaning reversed: on stores 0, off
 * stores 1.
 */
#include "GhostToggle.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace game {

void GhostToggle::describe(platform::Schema<GhostToggle>&) {}

void GhostToggle::onCreate() {
    if (auto* toggle = object().getComponent<platform::ui::Toggle>())
        toggle->addValueChangedListener(
            [](bool on) { state::write(state::kGhostHidden, on ? 0 : 1); });
}

void GhostToggle::onEnable() {
    // Set without notifying, so showing the stored state does not write it back.
    if (auto* toggle = object().getComponent<platform::ui::Toggle>())
        toggle->setIsOnWithoutNotify(state::read(state::kGhostHidden) != 1);
}

}  // namespace game
