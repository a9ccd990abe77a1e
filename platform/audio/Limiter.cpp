#include "Limiter.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

Limiter::Limiter(int sampleRate) : Limiter(sampleRate, Settings{}) {}

Limiter::Limiter(int sampleRate, Settings settings) : settings_(settings) {
    settings_.ceiling = std::clamp(settings_.ceiling, 0.01f, 1.0f);
    settings_.threshold = std::clamp(settings_.threshold, 0.0f, settings_.ceiling * 0.99f);
    const float frames =
        std::max(settings_.releaseSeconds, 1e-4f) * static_cast<float>(std::max(sampleRate, 1));
    release_ = std::exp(-1.0f / frames);
}

float Limiter::gain() const {
    if (envelope_ <= settings_.threshold) return 1.0f;
    // The knee: the level over the threshold is squeezed by u / (1 + u), which leaves the slope
    // at 1 where it starts and never reaches the ceiling.
    const float room = settings_.ceiling - settings_.threshold;
    const float u = (envelope_ - settings_.threshold) / room;
    return (settings_.threshold + room * u / (1 + u)) / envelope_;
}

void Limiter::process(float* samples, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * static_cast<size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c) {
            // One broken voice must not poison the gain.
            if (!std::isfinite(frame[c])) frame[c] = 0;
            peak = std::max(peak, std::abs(frame[c]));
        }
        envelope_ = std::max(peak, envelope_ * release_);
        if (envelope_ <= settings_.threshold) {
            envelope_ = 0;  // the same gain of 1, and no denormals after a long quiet
            continue;
        }
        // Every sample is at most the envelope, so each comes out under the knee's ceiling.
        const float g = gain();
        for (int c = 0; c < channels; ++c) frame[c] *= g;
    }
}

}  // namespace platform::audio
