/*
 * Simulates playback without sound: play logs a record that outlives the voice and adds a live
 * voice, the setters change that voice, and advance counts down its remaining seconds until it is
 * removed. A voice counts as playing exactly as long as it is in the list, so stopped, finished
 * and unknown ids look alike.
 */
#include "NullAudio.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace platform::audio {

VoiceId NullAudio::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    const VoiceId id = next_++;
    // Should the counter wrap, 0 is skipped because it means no voice.
    if (next_ == 0) next_ = 1;
    PlayRecord r{clip->name().name,        volume, loop, Time::get().unscaledTime(),
                 Time::get().frameCount(), id};
    plays_.push_back(std::move(r));
    // Read now, since the next line moves clip away.
    const double length = clip->length();
    voices_.push_back({id, std::move(clip), volume, loop, length});
    return id;
}

void NullAudio::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudio::setVolume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) v->volume = volume;
}

void NullAudio::setPitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice)) v->pitch = pitch;
}

std::optional<float> NullAudio::pitchOf(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? std::optional<float>(v->pitch) : std::nullopt;
}

bool NullAudio::isPlaying(VoiceId voice) const {
    return find(voice) != nullptr;
}

void NullAudio::advance(float seconds) {
    // Pitch is stored but does not change the countdown: a 1 second clip at pitch 2 still lasts 1
    // second.
    for (auto& v : voices_)
        if (!v.loop) v.remaining -= seconds;
    // A little slack, so a clip of 30 frames' length ends after 30 frames despite rounding.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 1e-5; });
}

std::optional<float> NullAudio::volumeOf(VoiceId voice) const {
    if (const Voice* v = find(voice)) return v->volume;
    return std::nullopt;
}

NullAudio::Voice* NullAudio::find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

const NullAudio::Voice* NullAudio::find(VoiceId voice) const {
    // The shared search changes nothing, so casting const away leaves the object as it was.
    return const_cast<NullAudio*>(this)->find(voice);
}

}  // namespace platform::audio
