/*
 * Stands between sound sources and whichever backend is plugged in: it looks clips up by name,
 * bounds volume and pitch, notifies listeners and forwards the call. Voice 0 and a missing backend
 * are tolerated, so callers need no checks of their own. The backend's clock is driven from the
 * runtime's input phase.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"

namespace platform::audio {

namespace {

float clampVolume(float v) {
    // clamp would let NaN through; an infinite volume also becomes 0, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

Audio::Audio(Runtime& runtime, AudioBackend& backend) : runtime_(&runtime), backend_(&backend) {
    runtime.addSystem(*this);
}

Audio::~Audio() {
    if (runtime_) runtime_->removeSystem(*this);
}

Audio& Audio::current() {
    if (Audio* a = currentOrNull()) return *a;
    static Audio silent;
    return silent;
}

bool Audio::hasCurrent() {
    return currentOrNull() != nullptr;
}

void Audio::addClip(AudioClip clip) {
    // Copied first, because the assignment below evaluates its right side before the key and moves
    // the clip away.
    std::string name = clip.name().name;
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> Audio::findClip(const AssetName& name, std::string_view user) {
    if (auto it = clips_.find(name.name); it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip = loader_ ? loader_(name) : nullptr;
    if (!clip)
        Log::warning("Audio clip \"" + name.name + "\" not found (played by " + std::string(user) +
                     ")");
    clips_.emplace(name.name, clip);  // a miss is remembered too: one warning per name
    return clip;
}

VoiceId Audio::play(const AssetName& clip, float volume, bool loop, std::string_view user) {
    if (!backend_ || clip.empty()) return 0;
    auto c = findClip(clip, user);
    if (!c) return 0;
    for (const auto& [id, listener] : playListeners_) listener(clip);
    return backend_->play(std::move(c), clampVolume(volume), loop);
}

uint64_t Audio::addPlayListener(PlayListener listener) {
    playListeners_.emplace(nextListener_, std::move(listener));
    // The id just used is returned before the counter moves on, so ids start at 1 and are not
    // reused.
    return nextListener_++;
}

void Audio::removePlayListener(uint64_t id) {
    playListeners_.erase(id);
}

void Audio::stop(VoiceId voice) {
    if (backend_ && voice) backend_->stop(voice);
}

void Audio::setVolume(VoiceId voice, float volume) {
    if (backend_ && voice) backend_->setVolume(voice, clampVolume(volume));
}

void Audio::setPitch(VoiceId voice, float pitch) {
    if (backend_ && voice)
        backend_->setPitch(voice, std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f);
}

bool Audio::isPlaying(VoiceId voice) const {
    return backend_ && voice && backend_->isPlaying(voice);
}

void Audio::onInput() {
    // The silent instance has no backend, so its null runtime_ is not touched.
    if (backend_) backend_->advance(runtime_->time().unscaledDeltaTime());
}

}  // namespace platform::audio
