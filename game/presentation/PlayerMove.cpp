/*
 * Keeps one velocity in moveDirection and hands it to the character controller each frame. On the
 * ground it is rebuilt from the input, in the air only gravity changes it, and
 * PlayerInputControllerC steers it from outside through speed.
 */
#include "PlayerMove.h"

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void PlayerMove::describe(platform::Schema<PlayerMove>& s) {
    s.field("speed", &PlayerMove::speed)
        .field("jumpSpeed", &PlayerMove::jumpSpeed)
        .field("gravity", &PlayerMove::gravity)
        .field("moveDirection", &PlayerMove::moveDirection)
        .op("wait", &PlayerMove::startWait);
}

void PlayerMove::onStart() {
    controller = object().getComponent<platform::physics::CharacterController>();
}

void PlayerMove::onUpdate() {
    platform::physics::CharacterController* c = controller.get();
    if (!c) return;
    const auto& in = platform::input::Input::current();
    const float dt = platform::Runtime::current().time().deltaTime();
    if (c->isGrounded()) {
        const glm::vec3 local{in.axis("Horizontal"), 0, in.axis("Vertical")};
        // Replaces the whole vector, so y falls back to 0 on the ground and the fall speed of a
        // landing is not carried on.
        moveDirection = object().transform().rotation() * local * speed;
        if (in.button("Jump")) moveDirection.y = jumpSpeed;
    }
    // Applies on the ground too: with gravity 20 and a 0.02 s frame, y becomes -0.4, which presses
    // the character onto the floor.
    moveDirection.y -= gravity * dt;
    c->move(moveDirection * dt);
}

platform::Routine PlayerMove::wait() {
    if (auto* a = object().getComponent<platform::Animator>()) a->SetBool("tray", true);
    co_await platform::Seconds{0};
}

}  // namespace game
