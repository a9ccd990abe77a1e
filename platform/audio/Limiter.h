#pragma once

namespace platform::audio {

// Keeps a mix of voices under a ceiling without clipping it. Below the threshold the samples
// pass untouched; above it a soft knee bends the level towards the ceiling, which it never
// reaches. The gain drops at once on a peak and comes back slowly, so a coin over the engine
// ducks the sum for a moment instead of squaring off its waves. All channels share one gain,
// so a loud left side does not pull the sound to the right.
class Limiter {
public:
    struct Settings {
        float threshold = 0.7f;       // the loudest level that passes untouched
        float ceiling = 0.97f;        // under full scale: a change of rate on the way may overshoot
        float releaseSeconds = 0.2f;  // the envelope's time constant on the way down
    };

    explicit Limiter(int sampleRate);
    Limiter(int sampleRate, Settings settings);

    // Limits `frames` interleaved frames of `channels` samples in place; a sample that is not a
    // number becomes silence.
    void process(float* samples, int frames, int channels);

    // The gain the last frame was given: 1 when nothing is being held down.
    float gain() const;
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    float release_;       // the envelope's decay per frame
    float envelope_ = 0;  // the peak level, held and let down slowly; 0 while under the threshold
};

}  // namespace platform::audio
