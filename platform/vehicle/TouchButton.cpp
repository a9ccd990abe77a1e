/*
 * Mirrors a press on the object into a named input button, and remembers the latest pointer so
 * that its release, or disabling the component, lets the button go.
 */
#include "TouchButton.h"

#include "platform/input/Input.h"

namespace platform::vehicle {

void TouchButton::describe(Schema<TouchButton>& s) {
    s.field("button", &TouchButton::button);
}

void TouchButton::set(bool held) {
    if (!button.empty() && input::Input::hasCurrent())
        input::Input::current().setButton(button, held);
}

void TouchButton::onPointerDown(const ui::PointerEvent& e) {
    pointer_ = e.pointerId;
    set(true);
}

void TouchButton::onPointerUp(const ui::PointerEvent& e) {
    // A newer press takes over, so lifting an earlier finger changes nothing.
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    set(false);
}

// A button hidden under a finger must not stay held.
void TouchButton::onDisable() {
    if (!held()) return;
    pointer_ = -1;
    set(false);
}

}  // namespace platform::vehicle
