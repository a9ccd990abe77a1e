/*
 * Puts the render components and one object generator into the shared registry; scene files can
 * name them only after this has run, and a repeated call keeps the first entries.
 */
#include "registerRenderComponents.h"

#include "BlobShadow.h"
#include "Camera.h"
#include "MeshRenderer.h"
#include "ParticleEffect.h"
#include "WalkingFigure.h"
#include "Weather.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::render {

void registerRenderComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
    r.add<ParticleEffect>("ParticleEffect");
    r.add<Weather>("Weather");
    r.add<BlobShadow>("BlobShadow");
    r.addGenerator("WalkingFigure", generateWalkingFigure);
}

}  // namespace platform::render
