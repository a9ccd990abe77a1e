#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace game {

// Chooses the character's walk, run and idle animation from "Vertical" and the sprint, either
// through an animator's "walk", "run" and "idle" bools or by cross-fading named clips on a clip
// player. Nothing changes while the game stands still (time scale 0).
class PlayerAnimationC : public platform::Component {
public:
    bool b_Animator = false;
    float runMaxAnimationSpeed = 1.0f;
    float backMaxAnimationSpeed = 1.0f;
    float sprintAnimationSpeed = 1.5f;
    platform::Ref<platform::SceneObject> player;
    platform::Ref<platform::SceneObject> mainModel;
    std::string idle, walk, run, jump, die, attack;
    bool walkone = false;
    bool race = false;
    float moveVertical = 0;

    static void describe(platform::Schema<PlayerAnimationC>& s);

    void onStart() override;
    void onUpdate() override;

    void AnimPlay();

private:
    bool sprinting() const;
    void chooseOnAnimator(float v);
    void chooseOnClipPlayer(float v);
};

}  // namespace game
