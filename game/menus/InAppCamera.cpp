/*
 * Moves the camera object toward its target each late update, then turns it to the player from the
 * new position.
 */
#include "InAppCamera.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void InAppCamera::describe(platform::Schema<InAppCamera>& s) {
    s.field("Target", &InAppCamera::Target)
        .field("Player", &InAppCamera::Player)
        .field("position", &InAppCamera::position)
        .field("glide", &InAppCamera::glide);
}

glm::vec3 InAppCamera::approach(glm::vec3 now, glm::vec3 to, float f) {
    const glm::vec3 next = now + (to - now) * f;
    return glm::distance(next, to) < 0.001f ? to : next;
}

void InAppCamera::onLateUpdate() {
    auto& t = object().transform();
    if (Target) {
        position = Target->transform().position();
        const glm::vec3 now = t.position();
        // At glide 4 a step of 0.02 s covers 0.08 of the gap; the clamp keeps a step over 0.25 s
        // from overshooting the target.
        const float f =
            std::clamp(platform::Runtime::current().time().deltaTime() * glide, 0.0f, 1.0f);
        t.setPosition(approach(now, position, f));
    }
    if (Player) t.lookAt(Player->transform().position());
}

}  // namespace game
