#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::tween {

// Easing curves: every Penner family in, out and in-out, plus three of our own. Spring
// overshoots and settles on the end; Shake swings to either side of the start and Punch jabs
// towards the end value and rebounds, both dying away back at the start.
// clang-format off
enum class Ease {
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Spring, Shake, Punch,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// The share of the way from start to end at time t (0..1, clamped). Exactly 0 at t = 0; at
// t = 1 exactly 1, or 0 for Shake and Punch.
float evaluate(Ease ease, float t);

// Names as scene files write them, in the enum's order ("Linear", "InQuad", ... "Punch"),
// for Schema's enum fields.
const std::vector<std::string>& easeNames();
std::string_view easeName(Ease ease);
// Also takes any case and an "ease" prefix ("easeOutBack", "outback").
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace platform::tween
