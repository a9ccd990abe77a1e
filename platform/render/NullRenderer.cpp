#include "NullRenderer.h"

#include "platform/runtime/Runtime.h"

namespace platform::render {

void NullRenderer::draw(Runtime& runtime, glm::ivec2 pixels) {
    queue_.collect(runtime, pixels);
    queue_.forgetDigest();
    stats_ = queue_.count();
}

bool NullRenderer::drawIfChanged(Runtime& runtime, glm::ivec2 pixels) {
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
