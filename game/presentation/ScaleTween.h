#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"

namespace game {

// Pulses a UI element's scale from Sscale to FScale whenever it is shown, on unscaled time so
// it keeps pulsing on pause screens; hiding it snaps it back to Sscale.
class ScaleTween : public platform::Component {
public:
    platform::tween::Ease EaseType = platform::tween::Ease::Linear;
    float Delay = 0;      // seconds before each pass
    float Time = 0;       // seconds of one pass
    glm::vec3 Sscale{0};  // resting scale
    glm::vec3 FScale{0};  // target scale
    bool Loop = false;    // ping-pong forever
    bool start = false;   // also run a pass when the component starts

    static void describe(platform::Schema<ScaleTween>& s);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void runScale();
};

}  // namespace game
