/*
 * Adds the vehicle component types to the shared registry, each under a string name. Scene files
 * refer to components by these strings, so they have to stay as they are for existing scenes to
 * load. WheelPoses lives with the runtime but is registered here too.
 */
#include "registerVehicleComponents.h"

#include "Autopilot.h"
#include "CarController.h"
#include "ControlsLayoutEditor.h"
#include "FollowCamera.h"
#include "OnScreenControls.h"
#include "SteeringWheelControl.h"
#include "TouchButton.h"
#include "TrackPath.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/WheelPoses.h"

namespace platform::vehicle {

void registerVehicleComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<CarController>("CarController");
    r.add<WheelPoses>("WheelPoses");  // what a car publishes for whoever draws it
    r.add<FollowCamera>("FollowCamera");
    r.add<OnScreenControls>("OnScreenControls");
    r.add<ControlsLayoutEditor>("ControlsLayoutEditor");
    r.add<TouchButton>("TouchButton");
    r.add<SteeringWheelControl>("SteeringWheelControl");
    r.add<TrackPath>("TrackPath");
    r.add<Autopilot>("Autopilot");
}

}  // namespace platform::vehicle
