#pragma once

#include <cstddef>
#include <vector>

namespace platform::audio {

// Builds short mono sounds from waves and envelopes, so the game ships no recorded audio.
// Every call appends to the same buffer at kRate; mix() adds instead of appending.
class SoundSynth {
public:
    static constexpr int kRate = 44100;

    enum class Wave { Sine, Square, Saw, Triangle, Noise };

    // A note of `seconds` at `hz` (sliding to `toHz` when given), with a short attack and an
    // exponential decay; `decay` is the time constant in seconds (0: hold the level).
    SoundSynth& note(Wave wave, float hz, float seconds, float level, float decay = 0,
                     float toHz = 0);
    SoundSynth& silence(float seconds);
    // Adds a note at `atSeconds` into what is there, growing the buffer if needed.
    SoundSynth& mix(float atSeconds, Wave wave, float hz, float seconds, float level,
                    float decay = 0);
    // Keeps the peak at `peak` (no clipping when notes overlap).
    SoundSynth& normalise(float peak = 0.9f);

    std::vector<float> take() { return std::move(samples_); }
    const std::vector<float>& samples() const { return samples_; }

private:
    void render(std::size_t start, Wave wave, float hz, float toHz, float seconds, float level,
                float decay);

    std::vector<float> samples_;
    unsigned noise_ = 0x2545F491u;  // fixed seed: the same sounds every run
};

}  // namespace platform::audio
