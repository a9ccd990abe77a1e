/*
 * Turns the forward axis, the sprint flag and ground contact into an animation once a frame.
 * b_Animator picks one of two paths: chooseOnAnimator sets bools and playback speed,
 * chooseOnClipPlayer cross-fades to a named clip. Ground contact is read from the player object,
 * the animation goes to mainModel, and the sprint flag comes from the PlayerInputControllerC on
 * this component's own object.
 */
#include "PlayerAnimationC.h"

#include "PlayerInputControllerC.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

namespace {

// Gives null for an unset reference as well as for a missing component, so callers need a single
// test.
template <class T>
T* on(const platform::Ref<platform::SceneObject>& o) {
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void PlayerAnimationC::describe(platform::Schema<PlayerAnimationC>& s) {
    s.field("b_Animator", &PlayerAnimationC::b_Animator)
        .field("runMaxAnimationSpeed", &PlayerAnimationC::runMaxAnimationSpeed)
        .field("backMaxAnimationSpeed", &PlayerAnimationC::backMaxAnimationSpeed)
        .field("sprintAnimationSpeed", &PlayerAnimationC::sprintAnimationSpeed)
        .field("player", &PlayerAnimationC::player)
        .field("mainModel", &PlayerAnimationC::mainModel)
        .field("idle", &PlayerAnimationC::idle)
        .field("walk", &PlayerAnimationC::walk)
        .field("run", &PlayerAnimationC::run)
        .field("jump", &PlayerAnimationC::jump)
        .field("die", &PlayerAnimationC::die)
        .field("attack", &PlayerAnimationC::attack)
        .field("walkone", &PlayerAnimationC::walkone)
        .field("race", &PlayerAnimationC::race)
        .field("moveVertical", &PlayerAnimationC::moveVertical)
        .op("AnimPlay", &PlayerAnimationC::AnimPlay);
}

void PlayerAnimationC::onStart() {
    // Unset references fall back to the own object, so a component placed directly on the
    // character works without wiring.
    if (!player) player = object();
    if (!mainModel) mainModel = object();
    if (b_Animator) {
        // Here the speed applies to the whole animator and lasts until chooseOnAnimator picks a
        // moving state; on the clip player it belongs to the run clip alone.
        if (auto* a = on<platform::Animator>(mainModel)) a->speed = runMaxAnimationSpeed;
    } else if (auto* c = on<platform::ClipPlayer>(mainModel)) {
        c->setClipSpeed(run, runMaxAnimationSpeed);
    }
}

// Without an input controller on the own object the character counts as not sprinting.
bool PlayerAnimationC::sprinting() const {
    auto* input = object().getComponent<PlayerInputControllerC>();
    return input && input->sprint;
}

void PlayerAnimationC::onUpdate() {
    if (platform::Runtime::current().time().timeScale() == 0) return;
    const float v = platform::input::Input::current().axis("Vertical");
    if (b_Animator)
        chooseOnAnimator(v);
    else
        chooseOnClipPlayer(v);
}

void PlayerAnimationC::chooseOnAnimator(float v) {
    platform::Animator* a = on<platform::Animator>(mainModel);
    if (!a) return;
    // Cleared ahead of the ground test, so a character in the air keeps neither "walk" nor "run"
    // from the frame before.
    a->SetBool("run", false);
    a->SetBool("walk", false);
    moveVertical = v;
    auto* c = on<platform::physics::CharacterController>(player);
    if (!c || !c->touchesGroundBelow()) return;
    if (v > 0.01f && v < 0.9f) {
        a->SetBool("walk", !race);
        a->speed = 1;
    } else if (v > 0.9f && sprinting()) {
        // Without race a sprint is still the walk animation, played at 1.5 times its speed; with
        // race it is "run" at 1.8.
        a->SetBool(race ? "run" : "walk", true);
        a->speed = race ? 1.8f : 1.5f;
    } else if (v > 0.9f || v < -0.01f) {
        // Full forward without a sprint and any backward push share the walk at normal speed: v =
        // 1 and v = -0.5 both land here.
        a->SetBool("walk", true);
        a->speed = 1;
    } else {
        a->SetBool("idle", true);
    }
}

// The reset to `run` and the choice after it fall in one frame: only the last cross-fade of the
// frame is asked for, so the clip that stays chosen goes on playing instead of starting over.
void PlayerAnimationC::chooseOnClipPlayer(float v) {
    platform::ClipPlayer* clips = on<platform::ClipPlayer>(mainModel);
    if (!clips) return;
    moveVertical = v;
    // The run clip stands whenever the ground test fails, so it also plays during a jump or when
    // the player has no character controller.
    const std::string* chosen = &run;
    auto* c = on<platform::physics::CharacterController>(player);
    if (c && c->touchesGroundBelow()) {
        // On the ground 0.5 gives walk, and 1 gives run in a sprint or walk without one. A
        // backward push such as -0.5 gives idle here, while the animator path walks.
        if (v > 0.01f && v < 0.9f)
            chosen = &walk;
        else if (v > 0.9f)
            chosen = sprinting() ? &run : &walk;
        else
            chosen = &idle;
    }
    clips->CrossFade(*chosen);
}

// Needs a clip player on mainModel whatever b_Animator says; without one the call does nothing.
void PlayerAnimationC::AnimPlay() {
    if (auto* clips = on<platform::ClipPlayer>(mainModel)) clips->Play(die);
}

}  // namespace game
