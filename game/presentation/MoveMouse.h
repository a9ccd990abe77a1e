#pragma once

#include <glm/glm.hpp>

#include "platform/physics/CharacterController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Drops its object under gravity through its character controller, which stops it on what it
// lands on. The fall speed is never reset, so it keeps growing after the landing.
class MoveMouse : public platform::Component {
public:
    float speedH = 2;  // read by nothing
    float speedV = 2;  // read by nothing
    glm::vec3 moveVector{0};
    platform::Ref<platform::physics::CharacterController> controller;  // taken when it starts

    static void describe(platform::Schema<MoveMouse>& s);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
