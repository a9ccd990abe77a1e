#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/createGameWindow.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UiSettings.h"

namespace rendertest {

// A hidden window with a GL context and a renderer on it, for one test. Tests skip when no
// context can be made (no GL on the machine at all).
class GlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // No display needed: EGL pbuffers. An X server can still be chosen from outside.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const glm::ivec2 size = windowSize();
        window = platform::render::gl::createGameWindow("test", size.x, size.y, true);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        // Holds the GL library for the whole run: unloaded between tests, the driver would take
        // its own bookkeeping with it and leave the leak checker pointing at unmapped code.
        static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)held;
        renderer = std::make_unique<platform::render::gl::GlRenderer>(window, DUNECREST_DATA_DIR);
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        renderer.reset();
        platform::render::gl::destroyGameWindow(window);
        platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    }

    // Frames of another size than the window's go through the renderer's own framebuffer.
    virtual glm::ivec2 windowSize() const { return {64, 64}; }

    // Draws `frames` frames of the runtime's scene at `pixels`, UI laid out for that size.
    void drawFrames(platform::Runtime& rt, glm::ivec2 pixels, int frames = 1) {
        platform::ui::UiSettings::setScreenSize(glm::vec2(pixels));
        for (int i = 0; i < frames; ++i) {
            rt.frame();
            renderer->draw(rt, pixels);
        }
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<platform::render::gl::GlRenderer> renderer;
};

}  // namespace rendertest
