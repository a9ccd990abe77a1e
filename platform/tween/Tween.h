#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "Ease.h"
#include "TweenHandle.h"

namespace platform {
class SceneObject;
}

namespace platform::tween {

// Game code's way in to the current tween engine (TweenEngine::current()):
//
//   Tween::scaleLocal(panel, glm::vec3(1.0f), 0.3f).setEase(Ease::OutBack);
//
// With no engine running, nothing starts: an error is logged and an empty handle returned.
class Tween {
public:
    static TweenHandle moveLocal(SceneObject& object, glm::vec3 to, float length);
    static TweenHandle scaleLocal(SceneObject& object, glm::vec3 to, float length);
    static TweenHandle moveAnchored(SceneObject& object, glm::vec2 to, float length);
    static TweenHandle alpha(SceneObject& object, float to, float length);
    static TweenHandle value(float from, float to, float length,
                             std::function<void(float)> onUpdate);
    static TweenHandle value(SceneObject& owner, float from, float to, float length,
                             std::function<void(float)> onUpdate);
    static void cancel(SceneObject& object);
    static bool isTweening(const SceneObject& object);
};

}  // namespace platform::tween
