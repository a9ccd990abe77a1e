#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AudioBackend.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::audio {

// A sound on a scene object. Plays nothing while disabled or while its object is inactive, and
// stops everything it plays when it becomes so. Changing `volume` reaches playing voices in
// the next update.
class AudioSource : public Component {
public:
    AssetName clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed of the source's own clip
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` each time the source becomes active and enabled

    static void describe(Schema<AudioSource>& s);

    // Starts `clip` from the beginning, replacing what play() started before.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // Whether the clip started by play() still plays; one-shots do not count.
    bool isPlaying() const;
    // Plays a clip once over whatever plays, at volume × volumeScale.
    void playOneShot(const AssetName& oneShot, float volumeScale = 1);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void playOneShotNamed(const std::string& name) { playOneShot(AssetName{name}); }
    void pruneOneShots();

    VoiceId voice_ = 0;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
    float appliedVolume_ = 1;
    float appliedPitch_ = 1;
};

}  // namespace platform::audio
