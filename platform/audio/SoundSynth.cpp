/*
 * Generates sounds sample by sample into one growing buffer. Both note and mix go through render,
 * which adds to what is there; they differ in where it starts, the buffer's end or a given time.
 * Calls return the object for chaining, and normalise belongs last, since its scaling does not
 * cover notes added later.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kAttack = 0.004f;  // seconds: no click at the start of a note

}  // namespace

void SoundSynth::render(size_t start, Wave wave, float hz, float toHz, float seconds, float level,
                        float decay) {
    const size_t count = static_cast<size_t>(std::max(0.0f, seconds) * kRate);
    // Grows only, padding any gap with silence; a note that fits inside the buffer leaves its
    // length alone.
    if (samples_.size() < start + count) samples_.resize(start + count, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Halfway through a slide from 400 to 800 Hz, f is 600.
        const float f = toHz > 0 ? hz + (toHz - hz) * (t / seconds) : hz;
        // Phase is accumulated in cycles instead of computed from t, so a slide in frequency
        // leaves no jump in the wave.
        phase += f / kRate;
        phase -= std::floor(phase);
        float v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Square:
                v = phase < 0.5f ? 1.0f : -1.0f;
                break;
            case Wave::Saw:
                v = 2.0f * phase - 1.0f;
                break;
            case Wave::Triangle:
                v = 4.0f * std::abs(phase - 0.5f) - 1.0f;
                break;
            case Wave::Noise:
                noise_ = noise_ * 1664525u + 1013904223u;
                // Keeps the upper 24 bits, which a float holds exactly, and maps them to -1 up to
                // just under 1.
                v = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
                break;
        }
        float envelope = std::min(1.0f, t / kAttack);
        if (decay > 0) envelope *= std::exp(-t / decay);
        // A short release so a held note does not end in a click either.
        envelope *= std::min(1.0f, (seconds - t) / kAttack);
        samples_[start + i] += v * level * envelope;
    }
}

SoundSynth& SoundSynth::note(Wave wave, float hz, float seconds, float level, float decay,
                             float toHz) {
    render(samples_.size(), wave, hz, toHz, seconds, level, decay);
    return *this;
}

SoundSynth& SoundSynth::silence(float seconds) {
    samples_.resize(samples_.size() + static_cast<size_t>(std::max(0.0f, seconds) * kRate), 0.0f);
    return *this;
}

SoundSynth& SoundSynth::mix(float atSeconds, Wave wave, float hz, float seconds, float level,
                            float decay) {
    render(static_cast<size_t>(std::max(0.0f, atSeconds) * kRate), wave, hz, 0, seconds, level,
           decay);
    return *this;
}

SoundSynth& SoundSynth::normalise(float peak) {
    float top = 0;
    for (float s : samples_) top = std::max(top, std::abs(s));
    // A silent buffer is left alone, as dividing by its peak of 0 would fill it with NaN. Quiet
    // sounds are raised as well: a top of 0.45 doubles for a peak of 0.9.
    if (top > 0)
        for (float& s : samples_) s *= peak / top;
    return *this;
}

}  // namespace platform::audio
