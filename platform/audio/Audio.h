#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "AudioBackend.h"
#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Runtime.h"

namespace platform::audio {

// The audio service the app sets up with the backend of its choice. Game code never sees it:
// AudioSource plays through the current one. Voices advance at the start of each frame, by real
// time, so sound runs on while the game is paused by time scale.
class Audio : public System, public CurrentInstance<Audio> {
public:
    // Finds a clip the table does not hold yet (from a file under data/, say); null when none.
    using ClipLoader = std::function<std::shared_ptr<const AudioClip>(const AssetName&)>;

    // Joins the runtime's frame loop and becomes the current audio until destroyed, which
    // must happen before the runtime goes.
    Audio(Runtime& runtime, AudioBackend& backend);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The live instance; with none, a silent one.
    static Audio& current();
    static bool hasCurrent();

    void addClip(AudioClip clip);
    void setClipLoader(ClipLoader loader) { loader_ = std::move(loader); }
    // Registered, else loaded. An unknown name gets one warning naming `user` (the object that
    // asked) and reads as null from then on.
    std::shared_ptr<const AudioClip> findClip(const AssetName& name, std::string_view user);

    // Volume is clamped to 0..1. Returns 0 when nothing plays.
    VoiceId play(const AssetName& clip, float volume, bool loop, std::string_view user);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void setPitch(VoiceId voice, float pitch);  // kept within 0.25..4
    bool isPlaying(VoiceId voice) const;

    // Told each clip that starts (a loop once, as it starts), at any volume, so what is heard
    // can be written on screen. A listener may not add or remove listeners while it is told.
    using PlayListener = std::function<void(const AssetName& clip)>;
    uint64_t addPlayListener(PlayListener listener);
    void removePlayListener(uint64_t id);

    void onInput() override;

private:
    Audio() : CurrentInstance(Unlisted{}) {}  // the silent instance

    Runtime* runtime_ = nullptr;
    AudioBackend* backend_ = nullptr;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    ClipLoader loader_;
    std::map<uint64_t, PlayListener> playListeners_;
    uint64_t nextListener_ = 1;
};

}  // namespace platform::audio
