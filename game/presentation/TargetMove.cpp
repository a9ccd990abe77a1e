/*
 * Moves its object a little each frame by a velocity made from six one-way speeds.
 */
#include "TargetMove.h"

#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void TargetMove::describe(platform::Schema<TargetMove>& s) {
    s.field("forwardSpeed", &TargetMove::forwardSpeed)
        .field("backSpeed", &TargetMove::backSpeed)
        .field("rightSpeed", &TargetMove::rightSpeed)
        .field("leftSpeed", &TargetMove::leftSpeed)
        .field("upSpeed", &TargetMove::upSpeed)
        .field("downSpeed", &TargetMove::downSpeed);
}

void TargetMove::onUpdate() {
    const float dt = platform::Runtime::current().time().deltaTime();
    // Opposite speeds cancel: forwardSpeed 5 with backSpeed 2 gives 3 units per second along local
    // z.
    const glm::vec3 local{rightSpeed - leftSpeed, upSpeed - downSpeed, forwardSpeed - backSpeed};
    platform::Transform& t = object().transform();
    // Rotating the offset makes it follow the object's own axes, not the world's.
    t.setPosition(t.position() + t.rotation() * (local * dt));
}

}  // namespace game
