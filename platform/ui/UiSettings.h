#pragma once

#include <glm/glm.hpp>

namespace platform::ui {

// The screen the UI is laid out for, in pixels. The app sets it from its window or its headless
// size; the UI never asks a window library. Until then it is 1280x720.
class UiSettings {
public:
    static glm::vec2 defaultScreenSize() { return {1280.0f, 720.0f}; }
    static glm::vec2 screenSize();
    // A size that is not positive on both axes is refused with a warning.
    static void setScreenSize(glm::vec2 pixels);
};

}  // namespace platform::ui
