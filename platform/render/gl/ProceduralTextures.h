#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MaterialLibrary.h"

namespace platform::render::gl {

// The surface patterns, painted in code: near-white tiles that the material's colour multiplies,
// so one pattern serves every colour (stored at 1/1.25 so a texel may brighten a little).
// Every tile wraps seamlessly.
class ProceduralTextures {
public:
    static constexpr int kSize = 128;

    // kSize x kSize RGBA, top row first; empty for MaterialTexture::None.
    static std::vector<uint8_t> paint(MaterialTexture pattern);
    // How many texture tiles a metre covers along u and v for this pattern (the road's u runs
    // 0..1 across the track instead).
    static glm::vec2 tilesPerMetre(MaterialTexture pattern);
};

}  // namespace platform::render::gl
