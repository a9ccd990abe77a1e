#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioBackend.h"

namespace platform::audio {

// One call to play, as the null backend saw it. Time is the runtime's unscaled time.
struct PlayRecord {
    std::string clip;
    float volume = 0;
    bool loop = false;
    double time = 0;
    uint64_t frame = 0;
    VoiceId voice = 0;
};

// Plays nothing and records everything: headless runs and tests read what would have sounded.
// Voices end after their clip's length; a clip of unknown length ends with the frame.
class NullAudio : public AudioBackend {
public:
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool isPlaying(VoiceId voice) const override;
    void advance(float seconds) override;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }
    size_t playingCount() const { return voices_.size(); }
    // The current volume of a playing voice.
    std::optional<float> volumeOf(VoiceId voice) const;
    std::optional<float> pitchOf(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        float volume;
        bool loop;
        double remaining;
        float pitch = 1;
    };
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;

    std::vector<Voice> voices_;
    std::vector<PlayRecord> plays_;
    VoiceId next_ = 1;
};

}  // namespace platform::audio
