#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace platform::vehicle {

// Where the player put one on-screen control: its centre as a fraction of the canvas (0..1,
// origin bottom left) and its size as a multiple of the size the scene gives it.
struct ControlPlace {
    glm::vec2 centre{0.5f};
    float scale = 1;
    bool operator==(const ControlPlace&) const = default;
};

// The player's arrangement of the driving controls for one screen shape. Controls it does not
// name stay where the scene puts them. mirrored records that the player swapped the sides for
// left-handed play (OnScreenControls::mirror writes the swapped places themselves).
struct ControlsLayout {
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 2.0f;

    std::map<std::string, ControlPlace, std::less<>> places;
    bool mirrored = false;

    bool isDefault() const { return places.empty() && !mirrored; }
    bool operator==(const ControlsLayout&) const = default;

    // Moves a place so the whole control, `size` canvas units across at scale 1, lies on a
    // canvas of `canvas` units, and keeps its scale in range and no larger than the canvas:
    // a control dragged (or stored) off-screen comes back to the nearest edge.
    static ControlPlace keptOnScreen(ControlPlace place, glm::vec2 size, glm::vec2 canvas);

    // "mirror=1;wheel=0.15,0.26,1.2;gas=0.9,0.2,1": what the store keeps.
    std::string text() const;
    // Nothing is taken from a damaged text (`error` says why), so a bad value never moves a
    // control somewhere odd.
    static std::optional<ControlsLayout> parse(std::string_view text, std::string* error = nullptr);
};

// The screen shape a layout is kept for: the nearest of "4:3", "16:10", "16:9", "2:1" and
// "21:9" (a portrait screen reads as its landscape turn, with "p" after it).
std::string aspectBucket(glm::vec2 screen);

}  // namespace platform::vehicle
