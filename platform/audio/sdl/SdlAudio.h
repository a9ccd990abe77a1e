#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Limiter.h"

namespace platform::audio::sdl {

// The sound card through SDL2, with our own mixer: clips at any rate and channel count are
// resampled (linear interpolation, which is also how pitch works) into 44.1 kHz stereo floats,
// and their sum goes through a limiter, so voices that pile up get quieter instead of clipping.
// The device thread calls mix(); the game thread changes the voice table under a lock.
//
// Without a device (no sound card, no driver) it logs one line and stays silent, but voices
// still play for their length, moved on by the frame clock, so the game cannot tell.
class SdlAudio : public AudioBackend {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    enum class Device {
        Default,  // the system's default output, opened now
        None,     // none until openDevice(): tests call mix() themselves
    };

    explicit SdlAudio(Device device = Device::Default);
    // Opens the default output, once; voices already playing go on from where they are. A sound
    // system can take a tenth of a second to answer, so the app asks after its first frame.
    void openDevice();
    // openDevice() on a thread of its own, so frames go on while the sound system answers.
    void openDeviceAside();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool isPlaying(VoiceId voice) const override;
    void advance(float seconds) override;

    // The game in the background goes quiet; voices resume where they were.
    void setPaused(bool paused);

    // Writes `frames` interleaved stereo frames (overwriting `out`) and moves every voice on.
    void mix(float* out, int frames);

    bool hasDevice() const { return device_ != 0; }
    size_t playingCount() const;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in the clip's frames
        double frames = 0;    // the clip's length in its own frames
        double rate = kRate;  // the clip's frames a second
        float volume = 1;     // as asked for
        float gain = 1;       // as applied: eases towards volume, so changes do not click
        float pitch = 1;
        bool loop = false;
    };

    static void callback(void* self, uint8_t* stream, int bytes);
    // Moves a voice on by `frames` output frames, adding it into `out` unless that is null.
    // False once a one-shot voice has ended.
    static bool render(Voice& voice, float* out, int frames);
    Voice* find(VoiceId voice);

    Limiter limiter_{kRate};  // the device thread's alone: mix() runs it outside the lock
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    double pendingFrames_ = 0;  // the part of a frame the silent clock has not played yet
    std::atomic<uint32_t> device_{0};
    std::mutex deviceMutex_;  // the device's pause state against an opening on another thread
    bool paused_ = false;
    bool ownsSubsystem_ = false;
    bool triedDevice_ = false;
    std::thread opener_;
};

}  // namespace platform::audio::sdl
