/*
 * Handles the vehicle's first pass through a checkpoint: tells the ghost car, switches the listed
 * objects, removes the checkpoint and lights the next one.
 */
#include "Checkpoint.h"

#include "GameManager.h"
#include "GhostCar.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void Checkpoint::describe(platform::Schema<Checkpoint>& s) {
    s.field("nextCheckpoint", &Checkpoint::nextCheckpoint)
        .field("NoPoint", &Checkpoint::NoPoint)
        .field("EnableObjects", &Checkpoint::EnableObjects)
        .field("DisableObject", &Checkpoint::DisableObject);
}

void Checkpoint::onTriggerEnter(platform::Collider& other) {
    // The flag matters when the vehicle enters again before the object is gone: the second entry
    // must not report another pass.
    if (passed_ || !other.object().compareTag("Player")) return;
    passed_ = true;
    if (GhostCar::Instance) GhostCar::Instance->checkpointPassed();
    for (auto& o : EnableObjects) setShown(o, true);
    for (auto& o : DisableObject) setShown(o, false);
    auto next = nextCheckpoint;  // read before our own object goes
    platform::Runtime::current().destroy(object());
    if (!NoPoint) setShown(next, true);
}

}  // namespace game
