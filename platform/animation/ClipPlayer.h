#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AnimationSource.h"
#include "ClipPlayback.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform {

// Plays named clips on its object, one at a time, without a state machine. `clips` lists files
// under data/animations/ (named by the file unless the clip names itself) or inline clips. With
// `playAutomatically` the first clip starts whenever the object is shown; hiding it stops the
// clip. A clip that plays once stops on its last pose.
class ClipPlayer : public Component {
public:
    std::vector<AnimationSource<AnimationClip>> clips;
    bool playAutomatically = true;
    bool unscaledTime = false;

    static void describe(Schema<ClipPlayer>& s);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    // Unknown clip names are ignored with one warning each. Asking for the clip that is playing
    // goes on with it; one that has played to its end starts again.
    void Play(std::string_view clip);
    void CrossFade(std::string_view clip, float seconds = 0.3f);
    void Stop();
    bool IsPlaying(std::string_view clip) const;
    // Per clip, 1 unless set; not backwards (below 0 reads as 0).
    void setClipSpeed(std::string_view clip, float speed);
    float clipSpeed(std::string_view clip) const;

    // Why a clip cannot be read from the data folder, or "" (for the scene validator).
    std::string checkFiles(const std::filesystem::path& dataRoot) const;

private:
    void load() const;
    int find(std::string_view name) const;
    void start(std::string_view clip, float fade);

    void playOp(std::string clip) { Play(clip); }
    void crossFadeOp(std::string clip) { CrossFade(clip); }

    mutable bool loaded_ = false;
    mutable std::vector<std::shared_ptr<const AnimationClip>> loadedClips_;
    mutable std::vector<float> speeds_;
    mutable std::set<std::string, std::less<>> warned_;
    int current_ = -1;
    bool playing_ = false;
    ClipPlayback playback_;
};

}  // namespace platform
