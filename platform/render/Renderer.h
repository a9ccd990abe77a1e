#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "GroundProbe.h"
#include "platform/runtime/Color.h"

namespace platform {
class Runtime;
}

namespace platform::render {

// What the last frame cost the renderer.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint64_t triangles = 0;
    uint64_t pixels = 0;  // drawn: the whole frame, or the part where only the interface changed
};

// Draws the active scene as the camera sees it (Camera::main(), MeshRenderers, weather, sky,
// particle effects, blob shadows), then every canvas of the interface model on top. The app calls
// draw() once a frame after the runtime's frame, and presents the result itself.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws into a frame of `pixels` (the window's drawable size).
    virtual void draw(Runtime& runtime, glm::ivec2 pixels) = 0;
    // Draws as draw() does unless the frame would come out exactly as the last one drawn (see
    // RenderQueue::sameAsBefore); returns whether it drew.
    virtual bool drawIfChanged(Runtime& runtime, glm::ivec2 pixels) = 0;
    // Writes the last drawn frame as a PNG, before the app presents it; "" on success, else why
    // not.
    virtual std::string screenshot(const std::filesystem::path& file) = 0;
    virtual RenderStats lastFrame() const = 0;
    // What a frame without a camera shows behind the interface (start-up and loading screens).
    virtual void setBackground(Color) {}
    // Where blob shadows find the ground; a renderer that draws none ignores it.
    virtual void setGroundProbe(GroundProbe) {}
    // How long the frame drawn last took to draw and present, without waiting for the display:
    // a renderer may draw its 3D scene smaller while frames take too long.
    virtual void frameTook(float /*ms*/) {}
    // The next frame's scene is drawn at full size whatever the frames took (a screenshot).
    virtual void drawNextInFull() {}
};

}  // namespace platform::render
