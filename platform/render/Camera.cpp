/*
 * Describes the camera's fields and finds the main camera by searching the active scene.
 */
#include "Camera.h"

#include "platform/runtime/Runtime.h"

namespace platform::render {

void Camera::describe(Schema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor);
}

Camera* Camera::main() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    const Scene& scene = rt->activeScene();
    // Nothing is cached: once the current camera is disabled, the next call returns the next
    // enabled one in root order.
    for (size_t i = 0; i < scene.rootCount(); ++i)
        for (Camera* c : scene.root(i)->getComponentsInChildren<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

}  // namespace platform::render
