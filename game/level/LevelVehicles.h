#pragma once

#include <vector>

#include "VehicleHandling.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The garage's row of vehicles as the level drives them, one entry per vehicle index (filled
// from data/settings/vehicles.json by the LevelVehicles generator). The level controller fits
// its car to the chosen entry before the car is first shown.
class LevelVehicles : public platform::Component {
public:
    std::vector<VehicleHandling> Vehicles;

    static void describe(platform::Schema<LevelVehicles>& s);

    // The vehicle stored under "CarID" when the player may drive it, else vehicle 0: a value
    // outside the row, or a vehicle only looked at in the garage and never bought.
    static int chosenVehicle();

    // Gives `car` vehicle `vehicle`'s model, chassis and handling; its own body and colliders
    // take them when it is next enabled. A vehicle outside the row fits vehicle 0.
    void fit(platform::SceneObject& car, int vehicle) const;
};

}  // namespace game
