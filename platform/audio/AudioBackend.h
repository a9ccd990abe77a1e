#pragma once

#include <cstdint>
#include <memory>

#include "AudioClip.h"

namespace platform::audio {

// A playing sound. 0 is no voice: backends return it when nothing plays.
using VoiceId = uint32_t;

// Where sound goes: the SDL2 device with our mixer in the game, nothing at all in tests.
// A mixing thread may still read a clip after the call returns, hence the shared clip.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Volume 0..1. A looping voice plays until stopped, another until its clip ends.
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Playback speed: 1 as recorded, 2 an octave up (an engine's revs).
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Called once a frame with the real time since the previous call; a backend that keeps its
    // own clock on a device thread can ignore it.
    virtual void advance(float seconds) { (void)seconds; }
};

}  // namespace platform::audio
