/*
 * Counts a frame instead of drawing it: draw() stores only the runtime's address, and the next
 * lastFrame() does the walk and keeps the result, so the runtime must still be alive then.
 */
#include "NullRenderer.h"

#include "platform/runtime/Runtime.h"

namespace platform::render {

void NullRenderer::draw(Runtime& runtime, glm::ivec2 pixels) {
    uncounted_ = &runtime;
    uncountedPixels_ = pixels;
    // This frame gets no digest, so the next drawIfChanged() must not match an older one.
    queue_.forgetDigest();
}

RenderStats NullRenderer::lastFrame() const {
    if (uncounted_) {
        queue_.collect(*uncounted_, uncountedPixels_);
        stats_ = queue_.count();
        uncounted_ = nullptr;
    }
    return stats_;
}

bool NullRenderer::drawIfChanged(Runtime& runtime, glm::ivec2 pixels) {
    uncounted_ = nullptr;
    queue_.collect(runtime, pixels);
    queue_.digest();
    if (queue_.sameAsBefore(runtime.time().deltaTime())) return false;
    stats_ = queue_.count();
    return true;
}

std::string NullRenderer::screenshot(const std::filesystem::path&) {
    return "this run draws nothing (headless): no screenshot";
}

}  // namespace platform::render
