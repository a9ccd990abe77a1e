/*
 * Builds clips either from a bare length or from interleaved samples whose length is worked out
 * here.
 */
#include "AudioClip.h"

#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace platform::audio {

AudioClip::AudioClip(AssetName name, float lengthSeconds)
    : name_(std::move(name)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0) {}

AudioClip AudioClip::fromSamples(AssetName name, int sampleRate, int channels,
                                 std::vector<float> samples) {
    AudioClip clip(std::move(name), 0);
    // The channel count is tested before the modulus, which would otherwise divide by zero; a
    // rejected clip keeps its name but has length 0 and no samples.
    if (sampleRate <= 0 || channels <= 0 || samples.size() % static_cast<size_t>(channels) != 0) {
        Log::warning("Audio clip \"" + clip.name_.name + "\": " + std::to_string(samples.size()) +
                     " samples at " + std::to_string(sampleRate) + " Hz in " +
                     std::to_string(channels) + " channels do not make frames; samples left out");
        return clip;
    }
    clip.sampleRate_ = sampleRate;
    clip.channels_ = channels;
    // 88200 samples in 2 channels at 44100 Hz are 44100 frames, so 1 second.
    clip.length_ = static_cast<float>(static_cast<double>(samples.size() / channels) / sampleRate);
    clip.samples_ = std::move(samples);
    return clip;
}

}  // namespace platform::audio
