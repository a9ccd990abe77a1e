#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::input {

// The keys the game and its scripts may name. Contiguous, so per-key state fits in an array.
enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // A game controller's A button and d-pad (its B and Start are the back key, Escape).
    PadA,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    // Its X button and the left shoulder button, which the on-foot character reads.
    PadX,
    PadLeftShoulder,
    Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// "a", "7", "left", "space", "escape", "return", "f5", "lshift", "pad_a", "pad_lb", ...: the names
// automation scripts and settings use.
std::string_view keyName(Key key);
// Case-insensitive; also takes "esc" and "enter". Empty for a name that is no key.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace platform::input
