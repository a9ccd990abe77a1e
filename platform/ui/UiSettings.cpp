/*
 * Keeps the UI's screen size and text scale as process-wide values behind static getters and
 * setters. Each setter checks its argument first and, on a bad one, logs a warning and leaves the
 * old value in force.
 */
#include "UiSettings.h"

#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace platform::ui {

namespace {
glm::vec2 screen = UiSettings::defaultScreenSize();
float textScaleNow = 1.0f;
}  // namespace

glm::vec2 UiSettings::screenSize() {
    return screen;
}

void UiSettings::setScreenSize(glm::vec2 pixels) {
    // Infinity passes the > 0 test, so it needs its own check.
    if (!(pixels.x > 0 && pixels.y > 0) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        Log::warning("UiSettings: screen size " + std::to_string(pixels.x) + "x" +
                     std::to_string(pixels.y) + " refused; keeping " +
                     std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        return;
    }
    screen = pixels;
}

float UiSettings::textScale() {
    return textScaleNow;
}

void UiSettings::setTextScale(float scale) {
    // The negated range test also refuses NaN, which fails both comparisons.
    if (!(scale >= kMinTextScale && scale <= kMaxTextScale)) {
        Log::warning("UiSettings: text scale " + std::to_string(scale) + " refused; keeping " +
                     std::to_string(textScaleNow));
        return;
    }
    textScaleNow = scale;
}

}  // namespace platform::ui
