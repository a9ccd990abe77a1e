#include "SwatchDrop.h"

#include "game/presentation/DrageItems.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"

namespace game {

void SwatchDrop::onDrop(const platform::ui::PointerEvent& e) {
    if (!e.dragged) return;
    auto* item = e.dragged->getComponent<DrageItems>();
    auto* swatch = e.dragged->getComponent<platform::ui::Button>();
    if (!item || !swatch || !swatch->isInteractable()) return;
    item->thisok = true;
    accepted_ = item;
    swatch->onPointerClick(e);
}

void SwatchDrop::onLateUpdate() {
    // The drag has ended by now: the swatch was left on the vehicle and stopped taking drags.
    DrageItems* item = accepted_.get();
    accepted_.reset();
    if (!item || item->enabled()) return;
    item->thisok = false;
    item->snapBack();
    item->setEnabled(true);
}

}  // namespace game
