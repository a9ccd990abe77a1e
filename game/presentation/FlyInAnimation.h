#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace game {

// Flies a panel in from beyond one edge of the screen to where it rests, each time it is shown.
// Scaled time: a game stopped at time scale 0 holds the panel where it is. With reduced motion
// the panel is where it rests from the first frame.
class FlyInAnimation : public platform::Component {
public:
    enum class From { Up = 0, Down = 1, Left = 2, Right = 3 };

    platform::Ref<platform::SceneObject> objectToAnimate;  // the own object when empty
    float duration = 1;
    float delay = 0;
    platform::tween::Ease tweenType = platform::tween::Ease::Linear;
    From flyFrom = From::Up;
    platform::AssetName animationCompleteSound;

    static void describe(platform::Schema<FlyInAnimation>& s);

    platform::tween::Ease TweenType() const { return tweenType; }
    void TweenType(platform::tween::Ease ease) { tweenType = ease; }
    From FlyFrom() const { return flyFrom; }
    void FlyFrom(From side) { flyFrom = side; }
    float Delay() const { return delay; }
    void Delay(float seconds) { delay = seconds; }
    float Duration() const { return duration; }
    void Duration(float seconds) { duration = seconds; }

    void onEnable() override;

private:
    // Shown again while still on its way in, it keeps flying to the same place, not to the
    // point it had reached.
    platform::tween::TweenHandle flight_;
    glm::vec3 rest_{0.0f};
};

}  // namespace game
