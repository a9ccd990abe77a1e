#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

class CarController;
class TrackPath;

// Drives a car along a path: steers at a point ahead on the path (further ahead the faster
// it goes), picks a speed the bends and crests ahead allow, and holds it with the pedals.
// It writes the car's inputs in onLateUpdate, so they win over any other input for the next
// physics step. Without a car or a path of two points it does nothing.
class Autopilot : public platform::Component {
public:
    Ref<CarController> car;
    Ref<TrackPath> path;
    float maxSpeed = 100;  // km/h
    float cornerGrip = 7;  // m/s² of sideways pull it allows in a bend
    float brakeDecel = 6;  // m/s² it plans to brake with
    float crestGrip = 5;   // m/s² of lift over a crest (below g, so the wheels keep the road)

    static void describe(Schema<Autopilot>& s);

    void onEnable() override;
    void onLateUpdate() override;

    // Where it believes the car is along the path, and the speed it aims at (m/s).
    float progress() const { return progress_; }
    float targetSpeed() const { return target_; }

private:
    float speedLimitAhead(float s, float speed) const;

    float progress_ = -1;
    float target_ = 0;
};

}  // namespace platform::vehicle
