/*
 * Works out whether a widget is usable on each call and stores no result, so changed conditions
 * need no update here.
 */
#include "Selectable.h"

#include "CanvasGroup.h"

namespace platform::ui {

void Selectable::describe(Schema<Selectable>& s) {
    s.field("interactable", &Selectable::interactable)
        .op("SetInteractable", &Selectable::setInteractable);
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(object());
}

}  // namespace platform::ui
