#pragma once

#include "platform/runtime/Component.h"

namespace platform::render {

// A soft dark footprint laid on the ground under its object's mesh, where the renderer's ground
// probe finds the ground, fading as the object rises: a cheap shadow for a car. MeshRenderer's
// castShadow does not make one; only this marker does.
class BlobShadow : public Component {};

}  // namespace platform::render
