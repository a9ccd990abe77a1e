#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Window;

namespace platform::render::gl {

// The OpenGL 3.3 core renderer. Runs on a window whose GL context is current (see
// createGameWindow) and draws each frame (sky, lit and fogged meshes, shadow blobs, effects,
// then the interface) straight into the window's back buffer, or, when the frame is not the
// window's size (tests, screenshots of other sizes), into a framebuffer of its own that it
// copies to the window. While frames take too long (frameTook) the scene goes into a smaller
// framebuffer stretched over the frame, under the interface. The app calls SDL_GL_SwapWindow
// after draw(); screenshot() reads the frame drawn last, so it comes before the swap.
//
// Snow light, snow fog and falling snow are chosen by an active Weather of the snow kind;
// otherwise the light is desert haze.
class GlRenderer final : public Renderer {
public:
    // `assets` is the data folder: materials from settings/materials.json, sprites from
    // sprites/<name>.png. Without a usable GL context it logs why and draws nothing.
    explicit GlRenderer(SDL_Window* window, std::filesystem::path assets = "data");
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ready() const;
    void draw(Runtime& runtime, glm::ivec2 pixels) override;
    bool drawIfChanged(Runtime& runtime, glm::ivec2 pixels) override;
    std::string screenshot(const std::filesystem::path& file) override;
    RenderStats lastFrame() const override;
    void setBackground(Color colour) override;
    void setGroundProbe(GroundProbe probe) override;
    void frameTook(float ms) override;
    void drawNextInFull() override;
    // The 3D scene's size as a share of the frame's width and height: a fixed one in
    // [RenderScale's lowest, 1], or none to follow the frame times (RenderScale), which only a
    // software rasteriser does; a graphics card draws in full. The interface is always drawn
    // at the frame's size.
    void setSceneScale(std::optional<float> fixed);
    float sceneScale() const;  // the scale the next frame is drawn at
    // What the driver calls itself (GL_RENDERER), for logs and reports.
    std::string driverName() const;
    // What is kept on the GPU between frames: sprites read (missing ones included) and meshes
    // built. After a scene change only what the new scene has drawn is kept.
    struct Holdings {
        size_t sprites = 0, meshes = 0;
    };
    Holdings holdings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render::gl
