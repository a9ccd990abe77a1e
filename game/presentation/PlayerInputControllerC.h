#pragma once

#include "platform/physics/CharacterController.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace game {

class PlayerMove;

// Walk or sprint: a sprint starts when "Sprint" is pressed at full forward on the ground and
// ends when it is let go, forward drops, "Fire1" is pressed or the left Shift key is released;
// each end gives PlayerMove the walking speed back.
class PlayerInputControllerC : public platform::Component {
public:
    bool unableToMove = false;
    platform::Ref<platform::SceneObject> mainModel;
    float walkSpeed = 6;
    float sprintSpeed = 12;
    bool sprint = false;
    platform::Ref<platform::physics::CharacterController> controller;
    float moveVertical = 0;
    platform::AssetName WalkSound;

    static void describe(platform::Schema<PlayerInputControllerC>& s);

    void onStart() override;
    void onUpdate() override;

private:
    void endSprint(PlayerMove& move);
    platform::Ref<PlayerMove> move_;
};

}  // namespace game
