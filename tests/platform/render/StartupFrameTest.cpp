// The start-up scene's very first frame, drawn by the GL renderer at 1280x720: the player sees
// the game's art at once, not a flat clear while consent is asked for.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "GlFixture.h"
#include "app/ScratchGame.h"

namespace {

class StartupFrame : public rendertest::GlFixture {
protected:
    glm::ivec2 windowSize() const override { return {1280, 720}; }
};

TEST_F(StartupFrame, TheFirstFrameOfANewPlayersStartShowsTheArt) {
    app::ScratchGame game("startup-frame", DUNECREST_DATA_DIR);
    ASSERT_TRUE(game->runtime().scenes().loadNow("SplashScene"));
    const platform::Color clear{0.2f, 0.13f, 0.08f, 1};
    renderer->setBackground(clear);
    drawFrames(game->runtime(), windowSize());
    ASSERT_FALSE(game->runtime().find("AdOverlay/Consent")) << "the dialog is not up yet";

    std::vector<uint8_t> pixels(1280 * 720 * 4);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const auto near = [](uint8_t a, float b) { return std::abs(a - b * 255) <= 2; };
    size_t painted = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (!near(pixels[i], clear.r) || !near(pixels[i + 1], clear.g) ||
            !near(pixels[i + 2], clear.b))
            ++painted;
    // The title's opaque pixels alone are about a twelfth of the frame.
    EXPECT_GT(painted, pixels.size() / 4 / 20);
}

}  // namespace
