#include "SdlAudio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace platform::audio::sdl {

namespace {

// About 1.5 ms from silence to full: quick for an engine's throttle, slow enough not to click.
constexpr float kGainStep = 1.0f / 64;

float moveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

SdlAudio::SdlAudio(Device device) {
    voices_.reserve(64);  // the device thread should not wait on a reallocation
    if (device == Device::Default) openDevice();
}

namespace {

// While SDL probes the sound card, the sound library prints its own lines for every device it
// cannot open; the one line below says what matters to a player.
void quietSoundLibrary(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SdlAudio::openDevice() {
    if (triedDevice_) return;
    triedDevice_ = true;
    snd_lib_error_set_handler(quietSoundLibrary);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info(std::string("Audio: no output device (") + SDL_GetError() +
                  "); the game runs silent");
        return;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;  // about 12 ms: short enough for a coin to sound on its frame
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the card wants, our mixer stays simple.
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (opened == 0) {
        Log::info(std::string("Audio: no output device (") + SDL_GetError() +
                  "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return;
    }
    std::lock_guard lock(deviceMutex_);
    device_ = opened;
    SDL_PauseAudioDevice(opened, paused_ ? 1 : 0);
}

void SdlAudio::openDeviceAside() {
    if (opener_.joinable() || triedDevice_) return;
    opener_ = std::thread([this] {
        openDevice();
        // SDL keeps an error text per thread; one it did not start must free its own.
        SDL_TLSCleanup();
    });
}

SdlAudio::~SdlAudio() {
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::setPaused(bool paused) {
    std::lock_guard lock(deviceMutex_);
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::callback(void* self, uint8_t* stream, int bytes) {
    const int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), frames);
}

VoiceId SdlAudio::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    Voice v;
    if (clip->hasSamples()) {
        v.frames =
            static_cast<double>(clip->samples().size() / static_cast<size_t>(clip->channels()));
        v.rate = clip->sampleRate();
    } else {
        // A clip with only a length plays silence for that long.
        v.frames = std::round(static_cast<double>(clip->length()) * kRate);
        v.rate = kRate;
    }
    v.clip = std::move(clip);
    v.volume = v.gain = clampVolume(volume);
    v.loop = loop;
    std::lock_guard lock(mutex_);
    v.id = next_++;
    if (next_ == 0) next_ = 1;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SdlAudio::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->volume = clampVolume(volume);
}

void SdlAudio::setPitch(VoiceId voice, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->pitch = std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f;
}

bool SdlAudio::isPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return const_cast<SdlAudio*>(this)->find(voice) != nullptr;
}

size_t SdlAudio::playingCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void SdlAudio::advance(float seconds) {
    if (device_ != 0 || !(seconds > 0)) return;  // a device keeps its own clock
    std::lock_guard lock(mutex_);
    pendingFrames_ += static_cast<double>(seconds) * kRate;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    const int frames = static_cast<int>(std::min(whole, 1e9));
    std::erase_if(voices_, [frames](Voice& v) { return !render(v, nullptr, frames); });
}

void SdlAudio::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(voices_, [out, frames](Voice& v) { return !render(v, out, frames); });
    }
    // Several loud voices at once must not clip: the sum is held under the limiter's ceiling.
    limiter_.process(out, frames, kChannels);
}

bool SdlAudio::render(Voice& v, float* out, int frames) {
    if (v.frames <= 0) return v.loop;  // an empty loop plays nothing until it is stopped
    const AudioClip& clip = *v.clip;
    const float* samples = clip.hasSamples() ? clip.samples().data() : nullptr;
    const size_t channels = static_cast<size_t>(std::max(clip.channels(), 1));
    const size_t last = static_cast<size_t>(v.frames) - 1;
    const double step = v.pitch * v.rate / kRate;
    if (!out || !samples) {
        v.gain = v.volume;
        v.position += step * frames;
        if (v.position < v.frames) return true;
        if (!v.loop) return false;
        v.position = std::fmod(v.position, v.frames);
        return true;
    }
    for (int f = 0; f < frames; ++f) {
        if (v.position >= v.frames) {
            if (!v.loop) return false;
            v.position = std::fmod(v.position, v.frames);
        }
        const size_t i = static_cast<size_t>(v.position);
        const size_t j = i < last ? i + 1 : (v.loop ? 0 : last);
        const float t = static_cast<float>(v.position - static_cast<double>(i));
        const float* a = samples + i * channels;
        const float* b = samples + j * channels;
        const float left = a[0] + (b[0] - a[0]) * t;
        // Mono goes to both sides; channels past the second are left out.
        const float right = channels > 1 ? a[1] + (b[1] - a[1]) * t : left;
        v.gain = moveTowards(v.gain, v.volume, kGainStep);
        out[2 * f] += left * v.gain;
        out[2 * f + 1] += right * v.gain;
        v.position += step;
    }
    return v.loop || v.position < v.frames;
}

SdlAudio::Voice* SdlAudio::find(VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.id == voice; });
    return it == voices_.end() ? nullptr : &*it;
}

}  // namespace platform::audio::sdl
