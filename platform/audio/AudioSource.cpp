/*
 * Turns a component's fields into voices on the current Audio. The main clip has one voice,
 * replaced on each play, while one-shots gather in a list with their scales. Fields are plain
 * data, so each update compares volume and pitch with the values last sent and forwards only
 * changes; disabling stops everything.
 */
#include "AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Audio.h"

namespace platform::audio {

namespace {

// The source's own volume is 0..1 before a one-shot scales it.
float scaled(float volume, float scale) {
    // Clamping comes before scaling: volume 2 with scale 0.5 gives 0.5, not 1.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return v * scale;
}

}  // namespace

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("PlayOneShot", &AudioSource::playOneShotNamed);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    Audio& audio = Audio::current();
    audio.stop(voice_);
    voice_ = audio.play(clip, scaled(volume, 1), loop, object().path());
    // Remembered as sent, so the next update does not send them again.
    appliedVolume_ = volume;
    appliedPitch_ = pitch;
    if (pitch != 1) audio.setPitch(voice_, pitch);
}

void AudioSource::stop() {
    Audio& audio = Audio::current();
    audio.stop(voice_);
    // Zeroed so that later calls do not reach for a voice that is gone.
    voice_ = 0;
    for (auto [v, scale] : oneShots_) audio.stop(v);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return Audio::current().isPlaying(voice_);
}

void AudioSource::playOneShot(const AssetName& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    pruneOneShots();
    if (VoiceId v =
            Audio::current().play(oneShot, scaled(volume, volumeScale), false, object().path()))
        oneShots_.emplace_back(v, volumeScale);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onUpdate() {
    pruneOneShots();
    Audio& audio = Audio::current();
    // Pitch goes to the main voice only; one-shots keep their normal speed.
    if (pitch != appliedPitch_) {
        appliedPitch_ = pitch;
        audio.setPitch(voice_, pitch);
    }
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    audio.setVolume(voice_, scaled(volume, 1));
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.4 becomes 0.2.
    for (auto [v, scale] : oneShots_) audio.setVolume(v, scaled(volume, scale));
}

void AudioSource::pruneOneShots() {
    Audio& audio = Audio::current();
    std::erase_if(oneShots_, [&](const auto& o) { return !audio.isPlaying(o.first); });
}

}  // namespace platform::audio
