#pragma once

#include <vector>

#include "platform/runtime/Color.h"

namespace platform::audio {

// A sound the game can play, known by its asset name. Samples are optional: a clip may carry
// only its length, which is all the null backend needs.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(AssetName name, float lengthSeconds);
    // Interleaved samples in -1..1; the length follows from them. Inconsistent data (no
    // channels, a rate of 0, a sample count that does not divide) is logged and left out.
    static AudioClip fromSamples(AssetName name, int sampleRate, int channels,
                                 std::vector<float> samples);

    const AssetName& name() const { return name_; }
    float length() const { return length_; }
    bool hasSamples() const { return !samples_.empty(); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    AssetName name_;
    float length_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<float> samples_;
};

}  // namespace platform::audio
