/*
 * Plays one clip at a time out of a list, driven by the component callbacks. The list is resolved
 * once, on first need, into parallel arrays of clips and speeds that share one index, and names
 * are turned into that index by a linear search. Starting a clip hands it to the playback object
 * and applies it at once; each update then advances, applies and last of all fires events.
 */
#include "ClipPlayer.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform {

void ClipPlayer::describe(Schema<ClipPlayer>& s) {
    s.field("clips", &ClipPlayer::clips)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .field("unscaledTime", &ClipPlayer::unscaledTime)
        .op("Play", &ClipPlayer::playOp)
        .op("CrossFade", &ClipPlayer::crossFadeOp)
        .op("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::load() const {
    if (loaded_) return;
    loaded_ = true;
    auto dataRoot = animationDataRoot(object());
    for (const auto& source : clips) {
        std::string error;
        auto clip = source.resolve(dataRoot, error);
        if (!clip) Log::error("ClipPlayer on " + object().path() + ": " + error);
        // A clip that failed is stored as null so that indices still match the speeds and the
        // source list; lookups skip it.
        loadedClips_.push_back(std::move(clip));
        speeds_.push_back(1.0f);
    }
}

std::string ClipPlayer::checkFiles(const std::filesystem::path& dataRoot) const {
    std::string error;
    for (const auto& source : clips)
        if (!source.resolve(dataRoot, error)) return error;
    return {};
}

int ClipPlayer::find(std::string_view name) const {
    load();
    for (size_t i = 0; i < loadedClips_.size(); ++i)
        if (loadedClips_[i] && loadedClips_[i]->name == name) return static_cast<int>(i);
    // insert reports true only for a new name, so a lookup repeated each frame logs once.
    if (warned_.insert(std::string(name)).second)
        Log::warning("ClipPlayer on " + object().path() + " has no clip \"" + std::string(name) +
                     "\"");
    return -1;
}

void ClipPlayer::start(std::string_view clip, float fade) {
    int i = find(clip);
    // Asking again for the clip that is playing goes on with it: callers choose every frame.
    if (i < 0 || (playing_ && i == current_)) return;
    // A stopped clip does not come back to life for the blend: it starts from the pose held.
    if (!playing_) playback_.clear();
    current_ = i;
    playing_ = true;
    playback_.start(object(), loadedClips_[i], fade);
    playback_.apply();
}

void ClipPlayer::Play(std::string_view clip) {
    start(clip, 0);
}

void ClipPlayer::CrossFade(std::string_view clip, float seconds) {
    start(clip, seconds);
}

void ClipPlayer::Stop() {
    playing_ = false;
}

bool ClipPlayer::IsPlaying(std::string_view clip) const {
    // current_ is only set from a successful find, so the clip behind it is not null.
    return playing_ && current_ >= 0 && loadedClips_[current_]->name == clip;
}

void ClipPlayer::setClipSpeed(std::string_view clip, float speed) {
    // NaN fails the comparison too and becomes 0.
    if (int i = find(clip); i >= 0) speeds_[i] = speed > 0 ? speed : 0.0f;
}

float ClipPlayer::clipSpeed(std::string_view clip) const {
    int i = find(clip);
    return i >= 0 ? speeds_[i] : 0.0f;
}

void ClipPlayer::onEnable() {
    load();
    if (playAutomatically && !loadedClips_.empty() && loadedClips_.front())
        start(loadedClips_.front()->name, 0);
}

void ClipPlayer::onDisable() {
    playing_ = false;
}

void ClipPlayer::onUpdate() {
    if (!playing_) return;
    float dt = animationStep(object(), unscaledTime);
    std::vector<AnimationEvent> passed;
    std::shared_ptr<const AnimationClip> playing = loadedClips_[current_];  // events may switch
    playback_.advance(dt * speeds_[current_], dt, passed);
    playback_.apply();
    // Going idle stops further updates, so a finished clip stays active until its fade is through;
    // otherwise the blend would freeze halfway.
    if (playback_.finished() && !playback_.fading()) playing_ = false;
    // Fired after playing_ is settled, so a Play made from an event is not undone here.
    if (!passed.empty()) fireAnimationEvents(object(), passed, playing->name, warned_);
}

}  // namespace platform
