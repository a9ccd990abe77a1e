#include "GameSounds.h"

#include "platform/audio/SoundSynth.h"

namespace game {

using platform::audio::AudioClip;
using platform::audio::SoundSynth;
using Wave = SoundSynth::Wave;

namespace {

void add(std::vector<AudioClip>& clips, const char* name, SoundSynth& synth) {
    clips.push_back(AudioClip::fromSamples({name}, SoundSynth::kRate, 1, synth.normalise().take()));
}

// A small tune in A minor, bass and melody, that loops without a seam.
SoundSynth theme() {
    SoundSynth s;
    const float beat = 0.25f;
    const float bass[] = {110.0f, 110.0f, 87.31f, 87.31f, 130.81f, 130.81f, 98.0f, 98.0f};
    for (int bar = 0; bar < 8; ++bar)
        for (int i = 0; i < 8; ++i)
            s.mix((bar * 8 + i) * beat, Wave::Triangle, bass[bar] * (i % 2 ? 2.0f : 1.0f), beat,
                  0.35f, 0.2f);
    const float melody[] = {440,     523.25f, 659.25f, 587.33f, 523.25f, 440,     392,     440,
                            349.23f, 440,     523.25f, 440,     392,     349.23f, 329.63f, 392};
    for (int i = 0; i < 16; ++i)
        s.mix(i * 4 * beat, Wave::Square, melody[i], beat * 3, 0.12f, 0.35f);
    return s;
}

}  // namespace

std::vector<AudioClip> makeGameSounds() {
    std::vector<AudioClip> audio;
    SoundSynth click;
    click.note(Wave::Square, 1200, 0.05f, 0.5f, 0.015f);
    add(audio, "sounds/click", click);

    // The typed texts tick once a letter, 25 a second: short and soft, or it buzzes.
    SoundSynth type;
    type.note(Wave::Square, 1800, 0.018f, 0.25f, 0.004f);
    add(audio, "sounds/type", type);

    SoundSynth coin;
    coin.note(Wave::Square, 988, 0.07f, 0.4f).note(Wave::Square, 1319, 0.22f, 0.4f, 0.08f);
    add(audio, "sounds/coin", coin);

    SoundSynth success;
    for (float hz : {523.25f, 659.25f, 783.99f}) success.note(Wave::Triangle, hz, 0.12f, 0.6f);
    success.note(Wave::Triangle, 1046.5f, 0.6f, 0.6f, 0.25f);
    add(audio, "sounds/success", success);

    SoundSynth crash;
    crash.note(Wave::Noise, 0, 0.8f, 0.9f, 0.18f).mix(0, Wave::Sine, 70, 0.5f, 0.8f, 0.15f);
    add(audio, "sounds/crash", crash);

    SoundSynth countdown;
    countdown.note(Wave::Sine, 660, 0.18f, 0.7f, 0.08f);
    add(audio, "sounds/countdown", countdown);

    // A whole number of cycles of every partial in one second: the loop has no seam.
    SoundSynth engine;
    engine.mix(0, Wave::Saw, 55, 1.0f, 0.5f)
        .mix(0, Wave::Square, 110, 1.0f, 0.2f)
        .mix(0, Wave::Noise, 0, 1.0f, 0.05f);
    add(audio, "sounds/engine", engine);

    // The garage: a bright two-note chime for a purchase, a low double buzz for a refusal.
    SoundSynth buy;
    buy.note(Wave::Triangle, 1568, 0.06f, 0.5f).note(Wave::Triangle, 2093, 0.3f, 0.5f, 0.12f);
    add(audio, "sounds/buy", buy);

    SoundSynth error;
    error.note(Wave::Square, 180, 0.1f, 0.35f).note(Wave::Square, 140, 0.16f, 0.35f, 0.1f);
    add(audio, "sounds/error", error);

    // The intro: a slow heartbeat while the eyes are shut, then the desert's wind.
    SoundSynth heartbeat;
    heartbeat.mix(0, Wave::Sine, 55, 0.18f, 0.9f, 0.07f)
        .mix(0.24f, Wave::Sine, 50, 0.16f, 0.7f, 0.06f)
        .silence(0.7f);
    add(audio, "sounds/heartbeat", heartbeat);

    SoundSynth wind;
    wind.note(Wave::Noise, 0, 2.0f, 0.25f).mix(0, Wave::Sine, 90, 2.0f, 0.08f);
    add(audio, "sounds/wind", wind);

    SoundSynth music = theme();
    add(audio, "music/theme", music);
    return audio;
}

}  // namespace game
