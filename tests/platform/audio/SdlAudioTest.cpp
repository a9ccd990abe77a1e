/*
 * Checks how SdlAudio mixes voices, keeps time without a device and opens one in the background.
 * The mixer tests create it with Device::None and call mix themselves, so the test takes the
 * device's part and decides how many frames pass. Voices are started with play, changed through
 * the VoiceId it returns, and heard in the interleaved stereo that mix writes. In the silent test
 * advance moves the voices on instead. The SDL driver hint is shared by the whole process, so
 * tests that set it must reset it once the device has been tried.
 */
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Limiter.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::audio;
using platform::audio::sdl::SdlAudio;

namespace {

constexpr int kRate = SdlAudio::kRate;

// Samples are interleaved by channel. With the defaults there is one per frame, so kRate samples
// last one second.
std::shared_ptr<const AudioClip> clip(std::vector<float> samples, int channels = 1,
                                      int rate = kRate) {
    return std::make_shared<const AudioClip>(
        AudioClip::fromSamples({"test"}, rate, channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> tone(float hz, float seconds, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    // The phase uses the clip's own rate, so a tone keeps its pitch in hertz whatever rate it is
    // stored at.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / rate);
    return clip(std::move(s), 1, rate);
}

// Interleaved stereo, as the device gets it.
std::vector<float> mix(SdlAudio& audio, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);  // mix must overwrite
    audio.mix(out.data(), frames);
    return out;
}

int zeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    // Zero counts as positive, so passing through an exact 0 is one crossing and not two. Only the
    // left side is read.
    for (size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++n;
    return n;
}

TEST(SdlAudioMixer, VolumeScalesAndMonoGoesToBothSides) {
    const struct {
        std::vector<float> frame;  // one frame of the clip, repeated
        int channels;
        float volume, left, right;
    } cases[] = {
        {{0.5f}, 1, 1.0f, 0.5f, 0.5f},
        {{0.5f}, 1, 0.5f, 0.25f, 0.25f},
        {{0.5f, -0.25f}, 2, 1.0f, 0.5f, -0.25f},
        {{0.5f, -0.25f}, 2, 0.2f, 0.1f, -0.05f},
        {{0.5f, -0.25f, 0.9f}, 3, 1.0f, 0.5f, -0.25f},  // the third channel is left out
        {{0.5f}, 1, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        std::vector<float> samples;
        // 1000 frames outlast the 100 that are mixed, so the clip cannot end inside the check.
        for (int i = 0; i < 1000; ++i)
            samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        // A new mixer for each case, or the voices of earlier cases would add to the sum.
        SdlAudio audio(SdlAudio::Device::None);
        audio.play(clip(samples, c.channels), c.volume, false);
        const auto out = mix(audio, 100);
        for (int f = 0; f < 100; ++f) {
            ASSERT_FLOAT_EQ(out[2 * f], c.left) << c.channels << " channels at " << c.volume;
            ASSERT_FLOAT_EQ(out[2 * f + 1], c.right) << c.channels << " channels at " << c.volume;
        }
    }
}

TEST(SdlAudioMixer, AVolumeChangeGlidesInsteadOfClicking) {
    SdlAudio audio(SdlAudio::Device::None);
    // A constant signal: whatever changes in the output comes from the volume and not from the
    // waveform.
    const VoiceId v = audio.play(clip(std::vector<float>(kRate, 0.5f)), 1, false);
    // Gets the voice sounding at full volume first, so that the change has something to glide
    // from.
    mix(audio, 10);
    audio.setVolume(v, 0);
    const auto out = mix(audio, 200);
    EXPECT_GT(out[0], 0.45f) << "the first frame after the change is still almost as loud";
    for (int f = 1; f < 200; ++f) EXPECT_LE(out[2 * f], out[2 * f - 2]) << "frame " << f;
    // Compared exactly: the glide has to arrive at zero, not just come near it.
    EXPECT_EQ(out[2 * 100], 0.0f) << "silent within a few milliseconds";
}

TEST(SdlAudioMixer, PitchAndClipRateAreResampled) {
    // Zero crossings of a 1 kHz tone over a quarter of a second: 500 as recorded.
    const struct {
        int clipRate;
        float pitch;
        int crossings;
    } cases[] = {
        {kRate, 1, 500}, {kRate, 2, 1000}, {kRate, 0.5f, 250},
        {22050, 1, 500}, {22050, 2, 1000}, {48000, 1, 500},
    };
    // A 1 kHz tone crosses zero 2000 times a second, so a quarter second holds 500 times the
    // pitch. The clip rate must cancel out.
    for (const auto& c : cases) {
        SdlAudio audio(SdlAudio::Device::None);
        // One second of tone is enough: at pitch 2 the quarter second mixed uses up half of it.
        const VoiceId v = audio.play(tone(1000, 1.0f, c.clipRate), 1, false);
        audio.setPitch(v, c.pitch);
        const int n = zeroCrossings(mix(audio, kRate / 4));
        // The slack of 2 is for crossings that fall at the edges of the window.
        EXPECT_NEAR(n, c.crossings, 2) << c.clipRate << " Hz at pitch " << c.pitch;
    }
}

TEST(SdlAudioMixer, ResamplingInterpolatesBetweenSamples) {
    SdlAudio audio(SdlAudio::Device::None);
    const VoiceId v = audio.play(clip({0, 0.5f, 0, -0.5f}), 1, true);
    audio.setPitch(v, 0.5f);
    const auto out = mix(audio, 9);
    // At half pitch frame 1 reads position 0.5, midway between 0 and 0.5, which gives 0.25. Frame
    // 7 reads position 3.5, between the last sample and the first, so it needs the loop.
    const float expected[] = {0, 0.25f, 0.5f, 0.25f, 0, -0.25f, -0.5f, -0.25f, 0};  // wraps round
    for (int f = 0; f < 9; ++f) EXPECT_FLOAT_EQ(out[2 * f], expected[f]) << "frame " << f;
}

TEST(SdlAudioMixer, ALoopRepeatsAndAOneShotEnds) {
    std::vector<float> ramp(100);
    // Every sample has its own value, so an output frame tells exactly which sample was read.
    for (int i = 0; i < 100; ++i) ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 200;
    for (bool loop : {true, false}) {
        SdlAudio audio(SdlAudio::Device::None);
        const VoiceId v = audio.play(clip(ramp), 1, loop);
        const auto out = mix(audio, 250);
        for (int f = 0; f < 250; ++f) {
            // Frame 230 is sample 30 of the loop's third pass, 0.15, while the one-shot has been
            // silent since frame 100.
            const float expected = loop || f < 100 ? ramp[static_cast<size_t>(f % 100)] : 0;
            ASSERT_FLOAT_EQ(out[2 * f], expected)
                << (loop ? "loop" : "one-shot") << ", frame " << f;
        }
        EXPECT_EQ(audio.isPlaying(v), loop);
        EXPECT_EQ(audio.playingCount(), loop ? 1u : 0u);
    }
}

TEST(SdlAudioMixer, AStoppedVoiceIsSilentFromTheNextBuffer) {
    SdlAudio audio(SdlAudio::Device::None);
    const VoiceId v = audio.play(clip(std::vector<float>(kRate, 0.5f)), 1, true);
    mix(audio, 64);
    audio.stop(v);
    audio.stop(v + 100);  // no such voice: nothing happens
    EXPECT_FALSE(audio.isPlaying(v));
    // The clip loops, so only the stop can silence it, and exact zeros leave no room for a fade.
    for (float s : mix(audio, 64)) ASSERT_EQ(s, 0.0f);
}

TEST(SdlAudioMixer, VoicesThatPileUpAreLimitedUnderTheCeiling) {
    // The bounds are those of default settings, so they fit the mixer only as long as its limiter
    // uses the defaults.
    const Limiter::Settings limits;
    SdlAudio audio(SdlAudio::Device::None);
    // An engine loop with a coin, a checkpoint and the finish over it: 2.0 at the peaks.
    audio.play(tone(55, 1.0f), 1, true);
    for (float hz : {988.0f, 660.0f, 523.0f}) audio.play(tone(hz, 0.5f), 1, false);
    float loudest = 0;
    // 40 blocks are 20480 frames, enough for the tones to drift against each other and pile up at
    // their crests.
    for (int block = 0; block < 40; ++block)
        for (float s : mix(audio, 512)) loudest = std::max(loudest, std::abs(s));
    EXPECT_LE(loudest, limits.ceiling);
    EXPECT_GT(loudest, limits.threshold);

    // A sum keeps its sign: 4 × 0.9 − 0.9, then 6 × 0.9 less.
    SdlAudio steady(SdlAudio::Device::None);
    for (int i = 0; i < 4; ++i) steady.play(clip(std::vector<float>(100, 0.9f)), 1, false);
    steady.play(clip(std::vector<float>(100, -0.9f)), 1, false);
    for (float s : mix(steady, 50)) ASSERT_TRUE(s > limits.threshold && s <= limits.ceiling) << s;
    // The first five clips have 50 of their 100 frames left, so they still sound here: the sum
    // goes from 2.7 to 2.7 - 5.4 = -2.7.
    for (int i = 0; i < 6; ++i) steady.play(clip(std::vector<float>(100, -0.9f)), 1, false);
    for (float s : mix(steady, 50)) ASSERT_TRUE(s < -limits.threshold && s >= -limits.ceiling) << s;
}

TEST(SdlAudioMixer, TheGameThreadCanChangeVoicesWhileTheDeviceMixes) {
    SdlAudio audio(SdlAudio::Device::None);
    std::atomic<bool> done{false};
    // Stands in for the device's callback: it mixes without a pause while the loop below starts,
    // changes and stops voices.
    std::thread device([&] {
        std::vector<float> buffer(512 * 2);
        while (!done) audio.mix(buffer.data(), 512);
    });
    for (int i = 0; i < 1000; ++i) {
        const bool loop = i % 2 == 0;
        const VoiceId v = audio.play(clip(std::vector<float>(64, 0.1f)), 0.5f, loop);
        audio.setPitch(v, 1.5f);
        audio.setVolume(v, 0.2f);
        // A loop never ends by itself, so it must be stopped for the count to reach 0. The
        // one-shots run out on their own.
        if (loop) audio.stop(v);
    }
    // The thread has to be joined before the last mix and before `audio` goes away, since it uses
    // both the mixer and this flag.
    done = true;
    device.join();
    mix(audio, 64);  // what the device had not reached yet ends here
    // One buffer of 64 frames is enough: a clip of 64 samples at pitch 1.5 lasts about 43.
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST(SdlAudioSilent, WithoutADeviceItSaysSoOnceAndVoicesStillLastTheirLength) {
    // Must exist before the SdlAudio, which reports the missing device while it is being
    // constructed.
    LogCapture log;
    // Override priority wins over a driver chosen in the environment, so the opening fails on
    // every machine.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    SdlAudio audio;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.countContaining("Audio: no output device ("), 1u);
    EXPECT_TRUE(log.contains("); the game runs silent"));

    const VoiceId shortClip = audio.play(clip(std::vector<float>(kRate / 2, 0.5f)), 1, false);
    // This clip has a length but no samples, so its voice can only be timed by that length.
    const VoiceId noSamples =
        audio.play(std::make_shared<const AudioClip>(AudioClip({"x"}, 0.25f)), 1, false);
    const VoiceId loop = audio.play(clip(std::vector<float>(100, 0.5f)), 1, true);
    for (int frame = 1; frame <= 30; ++frame) {
        audio.advance(1.0f / 60);
        // 15 steps of 1/60 s make 0.25 s and 30 make 0.5 s. Each voice has to be over in the very
        // frame that reaches its length.
        EXPECT_EQ(audio.isPlaying(noSamples), frame < 15) << "frame " << frame;
        EXPECT_EQ(audio.isPlaying(shortClip), frame < 30) << "frame " << frame;
    }
    EXPECT_TRUE(audio.isPlaying(loop));
    // Still the one line from the start: playing and advancing without a device add nothing to the
    // log.
    EXPECT_EQ(log.lines().size(), 1u);
}

// The app opens the device aside after its first frame: the game plays on meanwhile, and a game
// that quits while the sound system is still answering waits for it instead of crashing.
TEST(SdlAudioAside, TheDeviceOpensOnItsOwnThreadAndAQuitMeanwhileWaitsForIt) {
    // SDL's dummy driver opens without any sound hardware, so this also works on a build machine.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    {
        // The scope ends right after the opening starts, so the destructor can meet the thread
        // still at work.
        SdlAudio quitting(SdlAudio::Device::None);
        quitting.openDeviceAside();
    }
    SdlAudio audio(SdlAudio::Device::None);
    audio.openDeviceAside();
    // Pausing and playing come before the wait, so they may run while the device is still opening.
    // The voice must outlive the switch.
    audio.setPaused(true);
    const VoiceId voice = audio.play(clip(std::vector<float>(kRate, 0.5f)), 1, true);
    // Polls for at least a second in all before giving up, and goes on as soon as the device is
    // there.
    for (int i = 0; i < 500 && !audio.hasDevice(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Reset only after the wait, because the other thread may read the hint at any time until the
    // device is open.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_TRUE(audio.isPlaying(voice));
    audio.openDeviceAside();  // once only
}

}  // namespace
