/*
 * Turns an object a little each frame, pulls it towards the manager's endPos while `go` is set,
 * and destroys it a short wait after `dest` is seen.
 */
#include "Rotator.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "GameManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void Rotator::describe(platform::Schema<Rotator>& s) {
    s.field("x", &Rotator::x)
        .field("y", &Rotator::y)
        .field("z", &Rotator::z)
        .field("go", &Rotator::go)
        .field("dest", &Rotator::dest)
        .field("lerpr", &Rotator::lerpr);
}

void Rotator::onStart() {
    GM = platform::Runtime::current().findObjectOfType<GameManager>();
    // Overrides any value the scene data gave this field.
    lerpr = 0.03f;
}

void Rotator::onUpdate() {
    const float dt = platform::Runtime::current().time().deltaTime();
    auto& t = object().transform();
    // With y = 20 and dt = 0.02 the turn is 2 degrees; multiplying on the right applies it about
    // the object's own axes.
    const glm::vec3 turn = glm::radians(glm::vec3(x, y, z) * dt * 5.0f);
    if (turn != glm::vec3(0.0f)) t.localRotation = t.localRotation * glm::quat(turn);
    if (go && GM && GM->endPos) {
        const glm::vec3 p = t.position();
        const glm::vec3 e = GM->endPos->transform().position();
        // Covers a share of the remaining distance each frame, 3% at first and growing by 0.003 a
        // second; the clamp prevents overshoot.
        t.setPosition(p + (e - p) * std::clamp(lerpr, 0.0f, 1.0f));
        lerpr += dt * 0.001f * 3.0f;
    }
    // One wait from the frame `dest` is seen: the coin goes 0.7 s later.
    if (dest && !destroying_) {
        destroying_ = true;
        startRoutine(destroyLater());
    }
}

platform::Routine Rotator::destroyLater() {
    co_await platform::Seconds{0.7f};
    platform::Runtime::current().destroy(object());
}

}  // namespace game
