#pragma once

#include "RenderQueue.h"
#include "Renderer.h"

namespace platform::render {

// The headless renderer: draws nothing, but walks the scene each frame the way the GL renderer
// does and counts what it would draw, so headless runs and tests can read frame stats.
class NullRenderer final : public Renderer {
public:
    void draw(Runtime& runtime, glm::ivec2 pixels) override;
    bool drawIfChanged(Runtime& runtime, glm::ivec2 pixels) override;
    std::string screenshot(const std::filesystem::path& file) override;
    RenderStats lastFrame() const override { return stats_; }

private:
    RenderQueue queue_;
    RenderStats stats_;
};

}  // namespace platform::render
