/*
 * Converts a layout to and from its stored text, fits a single control onto a canvas and names the
 * shape of a screen. Parsing checks only syntax, finite numbers and a positive scale, so a parsed
 * centre may still lie off the canvas until keptOnScreen clamps it. Nothing here holds state
 * between calls.
 */
#include "ControlsLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform::vehicle {

namespace {

// The whole piece must be one finite number: an empty piece or "1.2x" gives nullopt, because
// from_chars has to stop exactly at the end.
std::optional<float> parseFloat(std::string_view s) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An empty input gives no parts, and a separator at the very end adds none: "1,2," gives two
// parts, while "1,,2" gives three with an empty middle one.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        const size_t at = std::min(s.find(by), s.size());
        out.push_back(s.substr(0, at));
        s.remove_prefix(std::min(at + 1, s.size()));
    }
    return out;
}

}  // namespace

ControlPlace ControlsLayout::keptOnScreen(ControlPlace place, glm::vec2 size, glm::vec2 canvas) {
    // Without a real canvas there is nothing to fit to, and the divisions below need both sides
    // above zero.
    if (canvas.x <= 0 || canvas.y <= 0) return place;
    float fits = kMaxScale;
    if (size.x > 0) fits = std::min(fits, canvas.x / size.x);
    if (size.y > 0) fits = std::min(fits, canvas.y / size.y);
    // The upper bound is raised to kMinScale when even that size does not fit, since clamp needs
    // its bounds in order. A control 1000 wide on a canvas of 400 gives fits 0.4, so the scale
    // becomes 0.5.
    place.scale = std::clamp(std::isfinite(place.scale) ? place.scale : 1.0f, kMinScale,
                             std::max(kMinScale, fits));
    // Half the control as a fraction of the canvas: 200 units on 1000 gives 0.1, so the centre
    // stays within 0.1..0.9. The cap of 0.5 pins an oversized control to the middle.
    const glm::vec2 half = glm::min(size * place.scale * 0.5f / canvas, glm::vec2(0.5f));
    for (int i = 0; i < 2; ++i) {
        const float c = std::isfinite(place.centre[i]) ? place.centre[i] : 0.5f;
        place.centre[i] = std::clamp(c, half[i], 1 - half[i]);
    }
    return place;
}

std::string ControlsLayout::text() const {
    std::string out = mirrored ? "mirror=1" : "mirror=0";
    char buf[96];
    for (const auto& [name, p] : places) {
        std::snprintf(buf, sizeof buf, ";%s=%.6g,%.6g,%.6g", name.c_str(), p.centre.x, p.centre.y,
                      p.scale);
        out += buf;
    }
    return out;
}

std::optional<ControlsLayout> ControlsLayout::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ControlsLayout> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    ControlsLayout out;
    for (std::string_view part : split(text, ';')) {
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return fail("no name in \"" + std::string(part) + "\"");
        const std::string_view name = part.substr(0, eq);
        const std::string_view value = part.substr(eq + 1);
        if (name == "mirror") {
            if (value != "0" && value != "1") return fail("mirror is " + std::string(value));
            out.mirrored = value == "1";
            continue;
        }
        const std::vector<std::string_view> numbers = split(value, ',');
        std::optional<float> x, y, scale;
        if (numbers.size() == 3) {
            x = parseFloat(numbers[0]);
            y = parseFloat(numbers[1]);
            scale = parseFloat(numbers[2]);
        }
        if (!x || !y || !scale || *scale <= 0)
            return fail("bad place for " + std::string(name) + ": \"" + std::string(value) + "\"");
        // A name given twice keeps its last place.
        out.places[std::string(name)] = {{*x, *y}, *scale};
    }
    return out;
}

std::string aspectBucket(glm::vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return "16:9";
    const bool portrait = screen.y > screen.x;
    const float ratio = portrait ? screen.y / screen.x : screen.x / screen.y;
    static constexpr struct {
        const char* name;
        float ratio;
    } kBuckets[] = {
        {"4:3", 4.f / 3}, {"16:10", 1.6f}, {"16:9", 16.f / 9}, {"2:1", 2.f}, {"21:9", 21.f / 9}};
    const auto* best = &kBuckets[0];
    // Logs compare ratios by proportion: 1.9 is 0.067 from 16:9 and 0.051 from 2:1, so it reads as
    // "2:1". A tie keeps the earlier entry.
    for (const auto& b : kBuckets)
        if (std::abs(std::log(ratio / b.ratio)) < std::abs(std::log(ratio / best->ratio)))
            best = &b;
    return std::string(best->name) + (portrait ? "p" : "");
}

}  // namespace platform::vehicle
