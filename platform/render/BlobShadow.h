#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::render {

// A soft dark footprint laid on the ground under its object's mesh, where the renderer's ground
// probe finds the ground, fading as the object rises: a cheap shadow for a car. MeshRenderer's
// castShadow does not make one; only this marker does. The footprint reaches `margin` beyond
// one and a half times the mesh's half width and length: less for something slim, a person.
class BlobShadow : public Component {
public:
    float margin = 0.6f;

    static void describe(Schema<BlobShadow>& s) { s.field("margin", &BlobShadow::margin); }
};

}  // namespace platform::render
