#include "GhostToggle.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace game {

void GhostToggle::describe(platform::Schema<GhostToggle>&) {}

void GhostToggle::onCreate() {
    if (auto* toggle = object().getComponent<platform::ui::Toggle>())
        toggle->addValueChangedListener(
            [](bool on) { state::write(state::kGhostShown, on ? 1 : 0); });
}

void GhostToggle::onEnable() {
    if (auto* toggle = object().getComponent<platform::ui::Toggle>())
        toggle->setIsOnWithoutNotify(state::read(state::kGhostShown) != 0);
}

}  // namespace game
