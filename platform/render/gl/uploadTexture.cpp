/*
 * Builds a texture's mip chain on the CPU and hands it to OpenGL level by level. uploadTexture
 * sends the caller's pixels as level 0, then has halveImage shrink the level just sent until both
 * sides are 1. halveImage also updates the width and height it is given, which is what moves that
 * loop towards its end. A GL context must be current, and the new texture is still bound to
 * GL_TEXTURE_2D on return.
 */
#include "uploadTexture.h"

#include <algorithm>

namespace platform::render::gl {

// Both sides must be at least 1: a zero side would leave count at 0 below, and the mean divides by
// it.
std::vector<uint8_t> halveImage(const uint8_t* pixels, int& width, int& height, int channels) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) *
                             static_cast<size_t>(channels));
    for (int y = 0; y < h; ++y) {
        // An odd side's last row or column joins the texel beside it.
        const int y0 = y * height / h, y1 = (y + 1) * height / h;
        for (int x = 0; x < w; ++x) {
            // With width 5 and w 2, x = 0 covers columns 0 and 1, and x = 1 covers columns 2 to 4.
            const int x0 = x * width / w, x1 = (x + 1) * width / w;
            const int count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        sum += pixels[(static_cast<size_t>(sy) * static_cast<size_t>(width) +
                                       static_cast<size_t>(sx)) *
                                          static_cast<size_t>(channels) +
                                      static_cast<size_t>(c)];
                // Adding half the count rounds to nearest: a sum of 10 over 4 texels gives 12 / 4
                // = 3, not 2.
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                        static_cast<size_t>(channels) +
                    static_cast<size_t>(c)] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    width = w;
    height = h;
    return out;
}

GLuint uploadTexture(int width, int height, int channels, const uint8_t* pixels,
                     TextureSampling sampling) {
    // Any count but 1 is sent as RGBA, so the pixels must then hold four bytes a texel.
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are packed without padding. Under GL's default alignment of 4, a one-channel row 5 wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    const bool mipmapped = sampling.minFilter != GL_LINEAR && sampling.minFilter != GL_NEAREST;
    int level = 0;
    std::vector<uint8_t> below;
    while (mipmapped && (width > 1 || height > 1)) {
        // The smaller image is complete before it replaces below, so below can be its own source.
        below = halveImage(level == 0 ? pixels : below.data(), width, height, channels);
        glTexImage2D(GL_TEXTURE_2D, ++level, internal, width, height, 0, format, GL_UNSIGNED_BYTE,
                     below.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(sampling.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(sampling.wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(sampling.wrap));
    return t;
}

}  // namespace platform::render::gl
