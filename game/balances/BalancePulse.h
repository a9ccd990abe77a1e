#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// A short swell of a balance or price label, so a change is seen where it happens. On unscaled
// time, ending at the label's resting scale of 1.
void pulseBalance(platform::SceneObject& label);

// Makes a balance's move seen and heard without its payer knowing the label: when the text on
// its object changes, the object swells once and `clip` plays on its audio source at the
// stored sound volume.
class BalancePulse : public platform::Component {
public:
    platform::AssetName clip;

    static void describe(platform::Schema<BalancePulse>& s);

    void onStart() override;
    void onLateUpdate() override;

private:
    std::string shown_;
};

}  // namespace game
