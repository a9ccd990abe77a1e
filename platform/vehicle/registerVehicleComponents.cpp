#include "registerVehicleComponents.h"

#include "CarController.h"
#include "FollowCamera.h"
#include "OnScreenControls.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::vehicle {

void registerVehicleComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<CarController>("CarController");
    r.add<FollowCamera>("FollowCamera");
    r.add<OnScreenControls>("OnScreenControls");
}

}  // namespace platform::vehicle
