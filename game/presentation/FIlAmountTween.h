#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"

namespace game {

// Fills an image from startvalue to EndVAlue each time it is shown, on unscaled time, so a
// paused game still fills. Hiding empties it, but a fill under way runs on to its end.
class FIlAmountTween : public platform::Component {
public:
    bool start = false;  // also fill when the component starts
    platform::tween::Ease EaseType = platform::tween::Ease::Linear;
    float Delay = 0;
    float Time = 0;
    float startvalue = 0;
    float EndVAlue = 0;

    static void describe(platform::Schema<FIlAmountTween>& s);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void runFill();
};

}  // namespace game
