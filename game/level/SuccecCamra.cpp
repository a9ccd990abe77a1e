/*
 * Turns its scene object each frame to face Target and, once fail or succes is set, swings it
 * round the vertical axis through Target; with both set, fail decides the rate.
 */
#include "SuccecCamra.h"

#include <glm/gtc/quaternion.hpp>

#include "GameManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void SuccecCamra::describe(platform::Schema<SuccecCamra>& s) {
    s.field("GM", &SuccecCamra::GM)
        .field("Target", &SuccecCamra::Target)
        .field("fail", &SuccecCamra::fail)
        .field("succes", &SuccecCamra::succes);
}

void SuccecCamra::onStart() {
    GM = platform::Runtime::current().findObjectOfType<GameManager>();
}

void SuccecCamra::onUpdate() {
    if (!Target) return;
    auto& t = object().transform();
    const glm::vec3 centre = Target->transform().position();
    t.lookAt(centre);
    const float rate = fail ? kFailDegreesPerSecond : succes ? kSuccessDegreesPerSecond : 0.0f;
    if (rate == 0) return;
    const float angle = glm::radians(rate * platform::Runtime::current().time().deltaTime());
    const glm::quat turn = glm::angleAxis(angle, glm::vec3(0, 1, 0));
    // Position and rotation turn by the same angle, so the view stays on the centre; at 20 degrees
    // per second a frame of 0.05 s turns 1 degree.
    t.setPosition(centre + turn * (t.position() - centre));
    t.setRotation(turn * t.rotation());
}

}  // namespace game
