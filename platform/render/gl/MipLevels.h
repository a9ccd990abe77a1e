#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace platform::render::gl {

// Uploads 8-bit RGBA or single-channel (GL_RED) pixels into the bound 2D texture with every mip
// level, each made here as the mean of the 2x2 texels it covers. glGenerateMipmap's first call
// on the software rasteriser builds a blit pipeline that cost the first frame about 80 ms.
void uploadWithMipLevels(int width, int height, GLenum internalFormat, GLenum format,
                         const uint8_t* pixels);

}  // namespace platform::render::gl
