#pragma once

namespace platform::vehicle {

// Makes the vehicle components nameable in scene files, under their class names.
void registerVehicleComponents();

}  // namespace platform::vehicle
