#include "RenderScale.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

RenderScale::RenderScale(Tuning tuning) : tuning_(tuning) {
    tuning_.judged = std::max(tuning_.judged, 1);
    tuning_.step = std::clamp(tuning_.step, 0.01f, 0.5f);
    tuning_.lowest = std::clamp(tuning_.lowest, tuning_.step, 1.0f);
    frames_.reserve(static_cast<size_t>(tuning_.judged));
}

void RenderScale::reset() {
    scale_ = 1.0f;
    frames_.clear();
}

float RenderScale::slowFrame() {
    const size_t rank = frames_.size() - 1 - frames_.size() / 10;
    std::nth_element(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(rank),
                     frames_.end());
    return frames_[rank];
}

float RenderScale::frameTook(float ms) {
    if (!std::isfinite(ms) || ms < 0) return scale_;
    frames_.push_back(ms);
    if (frames_.size() < static_cast<size_t>(tuning_.judged)) return scale_;
    const float slow = slowFrame();
    frames_.clear();
    const float budget = tuning_.budgetMs;
    auto onStep = [&](float s) { return std::round(s / tuning_.step) * tuning_.step; };
    if (slow > budget) {
        // The pixels' share of the frame shrinks with the square of the scale; what does not
        // shrink (the interface, the copy up) makes this guess low, so the next look goes on.
        const float fits = scale_ * std::sqrt(budget * 0.95f / slow);
        float lower = std::floor(fits / tuning_.step) * tuning_.step;
        lower = std::min(lower, onStep(scale_) - tuning_.step);
        scale_ = std::max(lower, tuning_.lowest);
    } else if (scale_ < 1.0f) {
        const float higher = std::min(onStep(scale_) + tuning_.step, 1.0f);
        const float guess = slow * (higher / scale_) * (higher / scale_);
        if (guess <= budget * 0.9f) scale_ = higher;
    }
    return scale_;
}

}  // namespace platform::render
