/*
 * Builds up a velocity in moveVector from the physics world's gravity and hands it to the
 * character controller found at start. Without a controller the velocity still grows, but nothing
 * moves.
 */
#include "MoveMouse.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void MoveMouse::describe(platform::Schema<MoveMouse>& s) {
    s.field("speedH", &MoveMouse::speedH)
        .field("speedV", &MoveMouse::speedV)
        .field("moveVector", &MoveMouse::moveVector);
}

void MoveMouse::onStart() {
    controller = object().getComponent<platform::physics::CharacterController>();
    if (!controller)
        platform::Log::error("MoveMouse on " + object().path() + ": no CharacterController");
}

void MoveMouse::onUpdate() {
    // One gravity vector a frame, whatever the frame's length, as the drop has always fallen.
    if (auto* world = platform::physics::PhysicsWorld::current()) moveVector += world->gravity();
    // Only the step is scaled by the frame's length: from rest with gravity -10, the third frame
    // has a velocity of -30 and moves -0.6 in 0.02 s.
    if (controller) controller->move(moveVector * platform::Runtime::current().time().deltaTime());
}

}  // namespace game
