/*
 * Turns keys into text names and names back into keys through one table indexed by the key's
 * number.
 */
#include "Key.h"

#include <array>
#include <string>

namespace platform::input {

namespace {

// Listed in the order of Key: an enum entry added without its name here shifts the names after it,
// and a short list still compiles, with empty names at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "unknown",  "a",        "b",         "c",      "d",      "e",         "f",      "g",
    "h",        "i",        "j",         "k",      "l",      "m",         "n",      "o",
    "p",        "q",        "r",         "s",      "t",      "u",         "v",      "w",
    "x",        "y",        "z",         "0",      "1",      "2",         "3",      "4",
    "5",        "6",        "7",         "8",      "9",      "left",      "right",  "up",
    "down",     "space",    "escape",    "return", "tab",    "backspace", "lshift", "rshift",
    "lctrl",    "rctrl",    "f1",        "f2",     "f3",     "f4",        "f5",     "f6",
    "f7",       "f8",       "f9",        "f10",    "f11",    "f12",       "pad_a",  "pad_up",
    "pad_down", "pad_left", "pad_right", "pad_x",  "pad_lb",
};

}  // namespace

std::string_view keyName(Key key) {
    // A negative value wraps to a huge size_t, so this one bound covers both ends.
    auto i = static_cast<size_t>(key);
    return i < kKeyCount ? kNames[i] : kNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "esc") return Key::Escape;
    if (lower == "enter") return Key::Return;
    // Starts at 1, so "unknown" is not accepted as a key.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (kNames[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace platform::input
