/*
 * Shows or hides the object's first child by a stored flag, read at creation and again on each
 * Refresh call.
 */
#include "buttonunlock.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void buttonunlock::describe(platform::Schema<buttonunlock>& s) {
    s.field("keys", &buttonunlock::keys).op("Refresh", &buttonunlock::Refresh);
}

void buttonunlock::onCreate() {
    Refresh();
}

void buttonunlock::Refresh() {
    if (object().childCount() == 0) return;
    object().child(0)->setActive(!state::isSet(state::FlagKey{keys}));
}

}  // namespace game
