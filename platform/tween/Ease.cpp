/*
 * Turns a time between 0 and 1 into the share of the way a tween has gone, and maps curves to and
 * from their names. evaluate settles both ends itself and passes what lies strictly between to
 * penner, which picks a tweeny curve or one of the three local functions. The name table is
 * indexed by the enum's value, so easeName and easeFromName depend on both lists keeping the same
 * order.
 */
#include "Ease.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include <tweeny/easing.h>

namespace platform::tween {

namespace {

using E = tweeny::easing;
constexpr float kPi = std::numbers::pi_v<float>;

// At t = 0 the cosine and both factors are 1, which gives 0. At t = 2/7 the cosine is -1 and the
// result about 1.23, the first and largest overshoot.
float spring(float t) {
    // A damped swing whose envelope closes at t = 1, so the end is reached exactly.
    return 1.0f - std::cos(3.5f * kPi * t) * std::exp(-4.0f * t) * (1.0f - t);
}

// Three full sine swings under a straight fade: about 0.92 at t = 1/12, then -0.75 at t = 1/4.
// Both ends are 0, the first through the sine and the second through the fade.
float shake(float t) {
    return std::sin(6.0f * kPi * t) * (1.0f - t);
}

float punch(float t) {
    // The first peak reaches about the full way to the end value.
    const float d = 1.0f - t;
    // Two and a half swings under a squared fade. The factor scales the first peak, near t = 0.09,
    // to about 1; the rebound at t = 0.3 is 1.2224 * -1 * 0.49, about -0.6.
    return 1.2224f * std::sin(5.0f * kPi * t) * d * d;
}

// Expects t strictly between 0 and 1; evaluate sees to that. Results may leave that range, as the
// Back and Elastic curves overshoot.
float penner(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            // Running from 0 to 1 makes tweeny's result the share itself. The bounds are floats on
            // purpose: with integer bounds tweeny would give whole numbers.
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart:
            return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart:
            return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart:
            return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint:
            return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint:
            return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint:
            return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InCirc:
            return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc:
            return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc:
            return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Ease::Spring:
            return spring(t);
        case Ease::Shake:
            return shake(t);
        case Ease::Punch:
            return punch(t);
    }
    // Reached only by a value outside the enum, which then behaves as Linear. There is no default
    // case, so a compiler can warn when a new curve is left out.
    return t;
}

// A new curve that ends where it began must be listed here, or evaluate will jump to 1 at its end.
bool returnsToStart(Ease e) {
    return e == Ease::Shake || e == Ease::Punch;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The curves miss their end points by a little (the exponential ones by about 0.001), and
    // NaN goes to the start: the ends are pinned here.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return returnsToStart(ease) ? 0.0f : 1.0f;
    return penner(ease, t);
}

// Built on first use and kept until the program ends, so the views easeName returns stay valid. A
// new curve needs its name at the same place here as in the enum: OutBack is value 23 and entry
// 23.
const std::vector<std::string>& easeNames() {
    // clang-format off
    static const std::vector<std::string> names = {
        "Linear",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InSine", "OutSine", "InOutSine",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
        "Spring", "Shake", "Punch",
    };
    // clang-format on
    return names;
}

std::string_view easeName(Ease ease) {
    // A negative value becomes a huge index in this cast, so one bounds test covers both sides.
    const auto i = static_cast<size_t>(ease);
    return i < easeNames().size() ? std::string_view(easeNames()[i]) : std::string_view("?");
}

// Lowers both sides and searches the table in order. For "easeOutBack" it looks for "outback",
// finds it at entry 23 and returns that index as the enum value; an unknown or empty name gives
// nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        // The step through unsigned char is needed because tolower is undefined for negative
        // values other than EOF.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::string want = lower(name);
    // Needs something after the prefix, so a bare "ease" stays whole and matches nothing.
    if (want.size() > 4 && want.starts_with("ease")) want = want.substr(4);
    const auto& names = easeNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (lower(names[i]) == want) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace platform::tween
