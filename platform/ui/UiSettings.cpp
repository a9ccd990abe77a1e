#include "UiSettings.h"

#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace platform::ui {

namespace {
glm::vec2 screen = UiSettings::defaultScreenSize();
}

glm::vec2 UiSettings::screenSize() {
    return screen;
}

void UiSettings::setScreenSize(glm::vec2 pixels) {
    if (!(pixels.x > 0 && pixels.y > 0) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        Log::warning("UiSettings: screen size " + std::to_string(pixels.x) + "x" +
                     std::to_string(pixels.y) + " refused; keeping " +
                     std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        return;
    }
    screen = pixels;
}

}  // namespace platform::ui
