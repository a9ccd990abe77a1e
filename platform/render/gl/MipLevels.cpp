/*
 * Builds a texture's mip chain on the CPU and uploads it level by level into the texture bound to
 * GL_TEXTURE_2D. Each level is averaged from the one before, so the full-size pixels are copied
 * once and then shrunk until both sides are 1.
 */
#include "MipLevels.h"

#include <algorithm>
#include <vector>

namespace platform::render::gl {

namespace {

// The next mip level of `channels`-byte texels: each texel the mean of the 2x2 it covers
// (the last row or column repeats where the level above is odd).
std::vector<uint8_t> halve(const uint8_t* src, int w, int h, int channels, int& nw, int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * channels);
    for (int y = 0; y < nh; ++y) {
        // The clamp matters once a side is down to 1: with h = 1, y1 = min(1, 0) = 0, so the
        // single row counts twice and the divisor stays 4.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < channels; ++c) {
                const auto at = [&](int px, int py) {
                    return static_cast<int>(src[(static_cast<size_t>(py) * w + px) * channels + c]);
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                // Adding 2 rounds to nearest: a sum of 2 gives 1, and 1020 gives 255, which still
                // fits the byte.
                out[(static_cast<size_t>(y) * nw + x) * channels + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace

void uploadWithMipLevels(int w, int h, GLenum internalFormat, GLenum format,
                         const uint8_t* pixels) {
    const int channels = format == GL_RED ? 1 : 4;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> level(pixels, pixels + static_cast<size_t>(w) * h * channels);
    int levels = 1;
    while (w > 1 || h > 1) {
        // The last two arguments are references, so w and h become the new size for the upload
        // below and the loop test.
        level = halve(level.data(), w, h, channels, w, h);
        glTexImage2D(GL_TEXTURE_2D, levels++, static_cast<GLint>(internalFormat), w, h, 0, format,
                     GL_UNSIGNED_BYTE, level.data());
    }
    // A 4x2 image gives 4x2, 2x1 and 1x1, so the highest level is 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
}

}  // namespace platform::render::gl
