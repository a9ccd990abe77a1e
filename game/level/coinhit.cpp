/*
 * Spins its object each frame until a collider tagged "fail" touches it, then pushes its rigidbody
 * once towards the score bar. hasBeenCollected ties the two together: once set, it ends the spin
 * and bars a second push.
 */
#include "coinhit.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void coinhit::describe(platform::Schema<coinhit>& s) {
    s.field("scoreBar", &coinhit::scoreBar)
        .field("coinSpeed", &coinhit::coinSpeed)
        .field("rotationSpeed", &coinhit::rotationSpeed)
        .field("hasBeenCollected", &coinhit::hasBeenCollected);
}

void coinhit::onUpdate() {
    if (hasBeenCollected) return;
    const float degrees = rotationSpeed * platform::Runtime::current().time().deltaTime();
    auto& t = object().transform();
    t.localRotation = t.localRotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void coinhit::onTriggerEnter(platform::Collider& other) {
    if (hasBeenCollected || !other.object().compareTag("fail")) return;
    // Set before the checks below, so a coin without a body or score bar still counts as collected
    // and stops spinning.
    hasBeenCollected = true;
    auto* body = object().getComponent<platform::physics::Rigidbody>();
    if (!body || !scoreBar) return;
    const glm::vec3 to = scoreBar->transform().position() - object().transform().position();
    const float len = glm::length(to);
    // At zero distance there is no direction, and the division below would give NaN.
    if (!(len > 0)) return;
    body->setVelocity(body->velocity() + to / len * coinSpeed);
}

}  // namespace game
