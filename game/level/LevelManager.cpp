/*
 * Publishes a level zone's fields and operations to the schema, places the controller's car at its
 * marker, and shows or hides the zone's two object lists. LevelRequirement positions the car
 * before asking the controller for its instructions.
 */
#include "LevelManager.h"

#include "GameManager.h"
#include "platform/runtime/Runtime.h"

namespace game {

void LevelManager::describe(platform::Schema<LevelManager>& s) {
    s.field("levelS", &LevelManager::levelS)
        .field("levelE", &LevelManager::levelE)
        .field("EnableObjects", &LevelManager::EnableObjects)
        .field("DisableObjects", &LevelManager::DisableObjects)
        .field("GM", &LevelManager::GM)
        .field("totalCoins", &LevelManager::totalCoins)
        .field("totalTime", &LevelManager::totalTime)
        .field("rateUs", &LevelManager::rateUs)
        .op("LevelRequirement", &LevelManager::LevelRequirement)
        .op("LevelPositions", &LevelManager::LevelPositions)
        .op("EnAbled", &LevelManager::EnAbled)
        .op("DisAbled", &LevelManager::DisAbled);
}

void LevelManager::onStart() {
    // Replaces the reference the scene gave with the search's result; the methods below test it
    // before use.
    GM = platform::Runtime::current().findObjectOfType<GameManager>();
}

void LevelManager::LevelRequirement() {
    LevelPositions();
    if (GM) GM->LevelInstructions();
}

void LevelManager::LevelPositions() {
    // Without a controller or car there is nothing to place, yet LevelRequirement still calls for
    // the instructions if the controller exists.
    if (!GM || !GM->LevelCar) return;
    GM->LevelCar->setActive(true);
    // The car is already active here, so with no marker it is shown wherever it stands.
    if (!GM->CarPosition) return;
    auto& car = GM->LevelCar->transform();
    const auto& marker = GM->CarPosition->transform();
    car.setPosition(marker.position());
    car.setRotation(marker.rotation());
}

void LevelManager::EnAbled() {
    for (auto& o : EnableObjects) setShown(o, true);
}

void LevelManager::DisAbled() {
    for (auto& o : DisableObjects) setShown(o, false);
}

}  // namespace game
