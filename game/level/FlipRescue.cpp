#include "FlipRescue.h"

#include "GameManager.h"
#include "LevelManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TrackPath.h"

namespace game {

namespace {

// Up leaning more than about 73 degrees: on its side or roof, far past any slope it can climb.
constexpr float kMinUpright = 0.3f;
// Slower than a walk: resting or rocking where it fell, not tumbling out of a jump.
constexpr float kStuckSpeed = 2.0f;  // m/s

}  // namespace

void FlipRescue::describe(platform::Schema<FlipRescue>& s) {
    s.field("delay", &FlipRescue::delay).field("rescues", &FlipRescue::rescues);
}

void FlipRescue::onUpdate() {
    if (!stuck()) {
        stuckFor_ = 0;
        return;
    }
    stuckFor_ += platform::Runtime::current().time().deltaTime();  // scaled: a pause stops it
    if (stuckFor_ < delay) return;
    stuckFor_ = 0;
    rescue();
}

bool FlipRescue::stuck() const {
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->timerStart || gm->runEnd() != GameManager::RunEnd::None) return false;
    const auto* body = object().getComponent<platform::physics::Rigidbody>();
    if (!body) return false;
    const glm::vec3 up = object().transform().rotation() * glm::vec3(0, 1, 0);
    return up.y < kMinUpright && glm::length(body->velocity()) < kStuckSpeed;
}

void FlipRescue::rescue() {
    auto* car = object().getComponent<platform::vehicle::CarController>();
    if (!car) return;
    const GameManager* gm = GameManager::Instance;
    const auto* track =
        gm && gm->LM ? gm->LM->object().getComponent<platform::vehicle::TrackPath>() : nullptr;
    const platform::Transform& t = object().transform();
    car->setUpright(track ? track->directionAt(track->nearest(t.position())) : t.forward());
    ++rescues;
}

}  // namespace game
