#include "registerRenderComponents.h"

#include "Camera.h"
#include "MeshRenderer.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::render {

void registerRenderComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
}

}  // namespace platform::render
