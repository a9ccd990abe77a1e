#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "Key.h"

namespace platform::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct KeyEvent {
    Key key = Key::Unknown;
    bool pressed = true;
};

// Pointer coordinates are window pixels, origin at the top-left, y growing downwards.
struct PointerMoveEvent {
    glm::vec2 position{0.0f};
};

// Button 0 is the primary (left) button, 1 the secondary, 2 the middle one.
struct PointerButtonEvent {
    int button = 0;
    bool pressed = true;
    glm::vec2 position{0.0f};
};

// Only Began, Moved, Ended and Canceled arrive as events; Stationary is what a touch reads as
// in a frame without news.
struct TouchEvent {
    int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
};

// A named axis or button set directly, as on-screen controls do.
struct AxisEvent {
    std::string name;
    float value = 0;
};
struct ButtonEvent {
    std::string name;
    bool held = true;
};

// What a backend reports, in the order it happened.
using InputEvent = std::variant<KeyEvent, PointerMoveEvent, PointerButtonEvent, TouchEvent,
                                AxisEvent, ButtonEvent>;

}  // namespace platform::input
