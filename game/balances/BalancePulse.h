#pragma once

namespace platform {
class SceneObject;
}

namespace game {

// A short swell of a balance or price label, so a change is seen where it happens. On unscaled
// time, ending at the label's resting scale of 1.
void pulseBalance(platform::SceneObject& label);

}  // namespace game
