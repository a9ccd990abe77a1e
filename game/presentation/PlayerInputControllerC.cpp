/*
 * Keeps the sprint flag from the input and writes the matching speed into the PlayerMove beside
 * it, which does the actual moving. Each update first checks whether a running sprint ends, then
 * either renews the sprint speed or looks for a new start. PlayerAnimationC reads the same flag to
 * choose its animation.
 */
#include "PlayerInputControllerC.h"

#include "PlayerMove.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::input::Input;
using platform::input::Key;

void PlayerInputControllerC::describe(platform::Schema<PlayerInputControllerC>& s) {
    s.field("unableToMove", &PlayerInputControllerC::unableToMove)
        .field("mainModel", &PlayerInputControllerC::mainModel)
        .field("walkSpeed", &PlayerInputControllerC::walkSpeed)
        .field("sprintSpeed", &PlayerInputControllerC::sprintSpeed)
        .field("sprint", &PlayerInputControllerC::sprint)
        .field("moveVertical", &PlayerInputControllerC::moveVertical)
        .field("WalkSound", &PlayerInputControllerC::WalkSound);
}

void PlayerInputControllerC::onStart() {
    controller = object().getComponent<platform::physics::CharacterController>();
    move_ = object().getComponent<PlayerMove>();
}

// The only place that writes walkSpeed, so until the first sprint ends PlayerMove walks at its own
// configured speed.
void PlayerInputControllerC::endSprint(PlayerMove& move) {
    sprint = false;
    move.speed = walkSpeed;
}

void PlayerInputControllerC::onUpdate() {
    PlayerMove* move = move_.get();
    if (!move) return;
    const Input& in = Input::current();
    if (sprint && in.buttonUp("Sprint")) endSprint(*move);
    // Ending needs far less than starting: a sprint begun above 0.9 survives easing forward to 0.5
    // and stops only below 0.02. Leaving the ground does not end it.
    if (sprint &&
        (in.axis("Vertical") < 0.02f || in.buttonDown("Fire1") || in.keyUp(Key::LeftShift)))
        endSprint(*move);
    moveVertical = in.axis("Vertical");
    // The press itself only sets the flag; sprintSpeed reaches PlayerMove on the following update.
    if (sprint) {
        move->speed = sprintSpeed;
    } else if (in.buttonDown("Sprint") && moveVertical > 0.9f && controller &&
               controller->touchesGroundBelow()) {
        sprint = true;
    }
}

}  // namespace game
