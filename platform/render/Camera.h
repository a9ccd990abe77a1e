#pragma once

#include "platform/runtime/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::render {

// Where the scene is seen from: the object's transform, looking along its forward axis.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color clearColor{0.53f, 0.70f, 0.88f, 1.0f};

    static void describe(Schema<Camera>& s);

    // The first active and enabled camera of the active scene, in scene order; null if none
    // (or when no runtime is running).
    static Camera* main();
};

}  // namespace platform::render
