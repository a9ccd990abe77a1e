/*
 * Joins the running level's car, its controller and the level's track path in an Autopilot
 * component. What is needed is looked up first, so a call that returns a message has changed
 * nothing.
 */
#include "LevelAutopilot.h"

#include "GameManager.h"
#include "LevelManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TrackPath.h"

namespace game {

std::string setLevelAutopilot(bool on) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->LevelCar) return "no level is running";
    platform::SceneObject& car = *gm->LevelCar;
    auto* pilot = car.getComponent<platform::vehicle::Autopilot>();
    // Switching off succeeds even without a pilot. The component stays on the car, disabled, for
    // the next call to reuse.
    if (!on) {
        if (pilot) pilot->setEnabled(false);
        return {};
    }
    auto* path = gm->LM ? gm->LM->object().getComponent<platform::vehicle::TrackPath>() : nullptr;
    if (!path) return "the level has no track to follow";
    auto* controller = car.getComponent<platform::vehicle::CarController>();
    if (!controller) return "the vehicle has no car controller";
    if (!pilot) pilot = &car.addComponent<platform::vehicle::Autopilot>();
    pilot->car = controller;
    pilot->path = path;
    pilot->setEnabled(true);
    return {};
}

}  // namespace game
