#pragma once

#include <glm/glm.hpp>

#include "platform/physics/CharacterController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Schema.h"

namespace game {

// Walks the character on foot by "Horizontal" and "Vertical" along its own axes (the orbit
// camera turns it) and jumps while "Jump" is held on the ground. The velocity carries over
// between frames, so a jump keeps the direction it left the ground with.
class PlayerMove : public platform::Component {
public:
    float speed = 6;
    float jumpSpeed = 8;
    float gravity = 20;
    glm::vec3 moveDirection{0.0f};
    platform::Ref<platform::physics::CharacterController> controller;

    static void describe(platform::Schema<PlayerMove>& s);

    void onStart() override;
    void onUpdate() override;

    platform::Routine wait();

private:
    void startWait() { startRoutine(wait()); }
};

}  // namespace game
