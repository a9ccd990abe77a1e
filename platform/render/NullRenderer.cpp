#include "NullRenderer.h"

namespace platform::render {

void NullRenderer::draw(Runtime& runtime, glm::ivec2 pixels) {
    queue_.collect(runtime, pixels);
    stats_ = queue_.count();
}

std::string NullRenderer::screenshot(const std::filesystem::path&) {
    return "this run draws nothing (headless): no screenshot";
}

}  // namespace platform::render
