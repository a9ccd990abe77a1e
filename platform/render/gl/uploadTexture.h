#pragma once

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace platform::render::gl {

// How a texture is sampled: its filter when minified and its wrap at the edges.
struct TextureSampling {
    GLenum minFilter = GL_LINEAR_MIPMAP_LINEAR;
    GLenum wrap = GL_CLAMP_TO_EDGE;
};

// A 2D texture of 1 (GL_R8) or 4 (GL_RGBA8) channels with every mip level made here, not by
// glGenerateMipmap: on a software rasteriser that compiles a blit shader for each new kind of
// size on first use, some 80 ms, a hitch the first time a sprite of that size shows.
GLuint uploadTexture(int width, int height, int channels, const uint8_t* pixels,
                     TextureSampling sampling = {});

// The next mip level down (each side halved, rounded down, at least 1): every texel the mean
// of the source texels it covers. `width` and `height` become the new level's.
std::vector<uint8_t> halveImage(const uint8_t* pixels, int& width, int& height, int channels);

}  // namespace platform::render::gl
