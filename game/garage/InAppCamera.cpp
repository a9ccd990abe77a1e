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

void InAppCamera::onLateUpdate() {
    auto& t = object().transform();
    if (Target) {
        position = Target->transform().position();
        const glm::vec3 now = t.position();
        const float f = std::clamp(platform::Runtime::current().time().deltaTime() * glide, 0.0f, 1.0f);
        const glm::vec3 next = now + (position - now) * f;
        // The last millimetre is taken at once: a camera that never quite arrives would make
        // every frame differ from the one before.
        t.setPosition(glm::distance(next, position) < 0.001f ? position : next);
    }
    if (Player) t.lookAt(Player->transform().position());
}

}  // namespace game
