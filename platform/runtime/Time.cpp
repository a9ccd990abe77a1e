/*
 * Advances the frame clocks, one beginFrame() per frame.
 */
#include "Time.h"

#include <algorithm>

#include "Runtime.h"

namespace platform {

Time& Time::get() {
    return Runtime::current().time();
}

void Time::beginFrame(float unscaledStep) {
    // Clamped before scaling: a 0.5 s stall at time scale 2 adds 0.1 unscaled and 0.2 scaled.
    unscaledStep = std::clamp(unscaledStep, 0.0f, kMaxStep);
    ++frameCount_;
    unscaledDeltaTime_ = unscaledStep;
    deltaTime_ = held_ ? 0.0f : unscaledStep * timeScale_;
    unscaledTime_ += unscaledStep;
    time_ += deltaTime_;
}

}  // namespace platform
