#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace game {

// Grows (or shrinks) an element from initialScale to its resting scale each time it is shown.
// Scaled time, as the fly-in; with reduced motion it is at its resting scale at once.
class ScaleAnimation : public platform::Component {
public:
    platform::Ref<platform::SceneObject> objectToAnimate;  // the own object when empty
    glm::vec3 initialScale{0.0f};
    float duration = 1;
    float delay = 0;
    platform::tween::Ease tweenType = platform::tween::Ease::Linear;
    // Keeps the element's picture or text hidden until the tween begins.
    bool keepDisabledBeforeDelay = false;
    platform::AssetName animationCompleteSound;

    static void describe(platform::Schema<ScaleAnimation>& s);

    void onEnable() override;

private:
    // As the fly-in: shown again mid-way, it still grows to the same resting scale.
    platform::tween::TweenHandle growth_;
    glm::vec3 rest_{1.0f};
};

}  // namespace game
