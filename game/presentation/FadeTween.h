#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"

namespace game {

// Fades an element up to full alpha each time it is shown, on unscaled time; hiding it drops it
// back to startvalue at once.
class FadeTween : public platform::Component {
public:
    platform::tween::Ease EaseType = platform::tween::Ease::Linear;
    float Delay = 0;
    float Time = 0;
    float startvalue = 0;
    bool start = false;  // also fade when the component starts

    static void describe(platform::Schema<FadeTween>& s);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void fadeIn();
};

}  // namespace game
