#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// On the player's vehicle: a car left on its roof or side while the clock runs is set back on
// its wheels where it lies, facing along the level's track, once it has stayed so for a moment.
// The clock runs on; a car that falls back onto its wheels by itself starts the count again.
class FlipRescue : public platform::Component {
public:
    float delay = 2.0f;  // seconds on its roof or side, in game time, before it is righted
    int rescues = 0;     // this run's

    static void describe(platform::Schema<FlipRescue>& s);

    void onUpdate() override;

private:
    bool stuck() const;
    void rescue();

    float stuckFor_ = 0;
};

}  // namespace game
