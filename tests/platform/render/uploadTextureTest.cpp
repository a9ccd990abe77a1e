// Mip levels made on the CPU: each the mean of what it covers, odd sides included, and every
// level of an uploaded texture there for the sampler, down to 1x1.
#include <gtest/gtest.h>

#include <vector>

#include "GlFixture.h"
#include "platform/render/gl/uploadTexture.h"

namespace {

using platform::render::gl::halveImage;

struct HalveCase {
    const char* name;
    int width, height, channels;
    std::vector<uint8_t> pixels;
    int halvedWidth, halvedHeight;
    std::vector<uint8_t> halved;
};
class HalveImage : public ::testing::TestWithParam<HalveCase> {};

TEST_P(HalveImage, AveragesWhatEachTexelCovers) {
    const HalveCase& c = GetParam();
    int w = c.width, h = c.height;
    EXPECT_EQ(halveImage(c.pixels.data(), w, h, c.channels), c.halved);
    EXPECT_EQ(w, c.halvedWidth);
    EXPECT_EQ(h, c.halvedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HalveImage,
    ::testing::Values(
        HalveCase{"EvenGrey", 4, 2, 1, {0, 10, 100, 200, 20, 30, 100, 0}, 2, 1, {15, 100}},
        // 3 wide: the odd last column joins the texel beside it, so none is dropped.
        HalveCase{"OddWidth", 3, 2, 1, {9, 30, 60, 9, 30, 60}, 1, 1, {33}},
        HalveCase{"OneColumn", 1, 4, 1, {0, 100, 200, 255}, 1, 2, {50, 228}},
        HalveCase{"ColourChannelsApart",
                  2,
                  2,
                  4,
                  {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0},
                  1,
                  1,
                  {128, 0, 128, 128}}),
    [](const auto& info) { return std::string(info.param.name); });

class UploadTexture : public rendertest::GlFixture {};

// A sprite of an odd size (as the HUD's are) samples from a complete chain, as
// glGenerateMipmap would have made it.
TEST_F(UploadTexture, KeepsEveryLevelDownToOneTexel) {
    int w = 160, h = 96;
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    const GLuint t = platform::render::gl::uploadTexture(w, h, 4, pixels.data());
    glBindTexture(GL_TEXTURE_2D, t);
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 7) << "160x96 halves seven times to 1x1";
    std::vector<uint8_t> expected = pixels;
    for (int level = 1; level <= maxLevel; ++level) {
        expected = halveImage(expected.data(), w, h, 4);
        GLint gw = 0, gh = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &gw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &gh);
        ASSERT_EQ(glm::ivec2(gw, gh), glm::ivec2(w, h)) << "level " << level;
        std::vector<uint8_t> read(expected.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        EXPECT_EQ(read, expected) << "level " << level;
    }
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(1, 1));
    glDeleteTextures(1, &t);
}

}  // namespace
