/*
 * Runs the intro as one routine, Play(), which starts each step and then waits for a condition
 * that something else brings about: the wake cut's object going inactive, a camera move being
 * disabled, or phase_ changing. The trigger and crate checks act only in the Walking phase. Both
 * the routine's end and Skip() go through finish().
 */
#include "IntroDirector.h"

#include <glm/glm.hpp>

#include "PlayerAnimationC.h"
#include "PlayerInputControllerC.h"
#include "PlayerMove.h"
#include "game/state/Keys.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"

namespace game {

void IntroDirector::describe(platform::Schema<IntroDirector>& s) {
    s.field("wakeCut", &IntroDirector::wakeCut)
        .field("lookAround", &IntroDirector::lookAround)
        .field("vehicleCircle", &IntroDirector::vehicleCircle)
        .field("player", &IntroDirector::player)
        .field("crate", &IntroDirector::crate)
        .field("crateDropDistance", &IntroDirector::crateDropDistance)
        .field("walkHint", &IntroDirector::walkHint)
        .field("onFootControls", &IntroDirector::onFootControls)
        .field("chatPanel", &IntroDirector::chatPanel)
        .field("nextScene", &IntroDirector::nextScene)
        .op("Skip", &IntroDirector::Skip);
}

void IntroDirector::onStart() {
    // The player is held still before the routine begins, and gets the controls back when Play()
    // reaches Walking.
    letWalk(false);
    platform::setShown(chatPanel, false);
    startRoutine(Play());
}

platform::Routine IntroDirector::Play() {
    // A missing cut counts as finished, so the intro goes on without it. The waits on the camera
    // moves below test their references in the same way.
    auto awake = [this] { return !wakeCut || !wakeCut->object().activeInHierarchy(); };
    co_await platform::Until{awake};

    phase_ = Phase::LookingAround;
    if (lookAround) {
        lookAround->CameraMove();
        auto lookedAround = [this] { return !lookAround || !lookAround->enabled(); };
        co_await platform::Until{lookedAround};
    }

    phase_ = Phase::Walking;
    letWalk(true);
    auto arrived = [this] { return phase_ != Phase::Walking; };
    co_await platform::Until{arrived};
    // Walking ends in two ways: the trigger sets AtVehicle, or Skip() sets Done. After a skip the
    // next scene has already been asked for, so the routine stops here.
    if (phase_ == Phase::Done) co_return;

    letWalk(false);
    if (vehicleCircle) {
        vehicleCircle->CameraMove();
        auto holding = [this] { return !vehicleCircle || vehicleCircle->hold; };
        co_await platform::Until{holding};
        // The panel appears only if chat is set when the hold begins; it then stays up until the
        // camera move is disabled.
        if (vehicleCircle && vehicleCircle->chat) platform::setShown(chatPanel, true);
        auto handedOver = [this] { return !vehicleCircle || !vehicleCircle->enabled(); };
        co_await platform::Until{handedOver};
    }
    platform::setShown(chatPanel, false);
    finish();
}

// The player stands still, without its controls, while a cut scene has the camera.
void IntroDirector::letWalk(bool walking) {
    platform::setShown(walkHint, walking);
    platform::setShown(onFootControls, walking);
    if (!player) return;
    if (auto* move = player->getComponent<PlayerMove>()) {
        move->setEnabled(walking);
        // Cleared as well as disabled, so no old direction is left when walking is allowed again.
        move->moveDirection = glm::vec3(0);
    }
    if (auto* input = player->getComponent<PlayerInputControllerC>()) input->setEnabled(walking);
    if (auto* animation = player->getComponent<PlayerAnimationC>()) animation->setEnabled(walking);
    // A player stopped mid-stride comes to rest rather than walking on the spot.
    if (auto* animator = player->getComponentInChildren<platform::Animator>();
        animator && !walking) {
        animator->SetBool("walk", false);
        animator->SetBool("run", false);
    }
}

void IntroDirector::onUpdate() {
    // An enabled crate has already been set off, so the distance is no longer measured.
    if (phase_ != Phase::Walking || !crate || crate->enabled() || !player) return;
    const float d =
        glm::distance(player->transform().position(), crate->object().transform().position());
    // With the default of 8, a player 7.9 away sets the crate off and one at exactly 8 does not.
    if (d < crateDropDistance) crate->setEnabled(true);
}

void IntroDirector::onTriggerEnter(platform::Collider& other) {
    // Only the phase changes here; Play() is waiting on it and carries on with the vehicle step.
    if (phase_ == Phase::Walking && other.object().compareTag("Player")) phase_ = Phase::AtVehicle;
}

void IntroDirector::Skip() {
    finish();
}

void IntroDirector::finish() {
    if (phase_ == Phase::Done) return;
    phase_ = Phase::Done;
    // Stored before the load is asked for, because IntroGate reads this key to choose whether the
    // intro is loaded.
    state::set(state::kIntroSeen);
    platform::Runtime::current().scenes().loadScene(nextScene);
}

}  // namespace game
