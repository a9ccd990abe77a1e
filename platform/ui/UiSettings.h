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

    // How much larger than its own size every text is drawn (the player's text size setting):
    // 1 by default. Each text grows as far as its rect lets it, never below its own size. A scale
    // outside kMinTextScale..kMaxTextScale is refused with a warning.
    static constexpr float kMinTextScale = 1.0f, kMaxTextScale = 2.0f;
    static float textScale();
    static void setTextScale(float scale);
};

}  // namespace platform::ui
