#pragma once

#include "RenderQueue.h"
#include "Renderer.h"

namespace platform::render {

// The headless renderer: draws nothing, but counts what the GL renderer would draw, walking the
// scene the way it does. A headless run never reads the counts, so draw() only notes the frame
// and lastFrame() walks the scene when asked: ask before the scene changes again.
class NullRenderer final : public Renderer {
public:
    void draw(Runtime& runtime, glm::ivec2 pixels) override;
    bool drawIfChanged(Runtime& runtime, glm::ivec2 pixels) override;
    std::string screenshot(const std::filesystem::path& file) override;
    RenderStats lastFrame() const override;

private:
    mutable RenderQueue queue_;
    mutable RenderStats stats_;
    // The frame draw() noted and nobody has counted yet.
    mutable Runtime* uncounted_ = nullptr;
    glm::ivec2 uncountedPixels_{0};
};

}  // namespace platform::render
