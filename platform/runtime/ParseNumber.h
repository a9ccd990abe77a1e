#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <optional>
#include <string_view>

namespace platform {

// The one way a number is read from text: a script, the command line, a settings value, a
// quoted number in a scene file. The whole text or nothing: no spaces around it, no "+", no
// "0x", no nan or inf, nothing outside the type's range. One rule everywhere, so a value a
// scene file refuses is refused by a script too.
template <std::integral T = int>
requires(!std::same_as<T, bool>) std::optional<T> parseInt(std::string_view text, int base = 10) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A float too small to hold (1e-50) is out of range as well: it would silently become 0.
template <std::floating_point T = double>
std::optional<T> parseFloat(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace platform
