/*
 * Checks the sample buffers that SoundSynth builds from chained notes, silences and mixes: their
 * length, their peaks, soft edges and repeatable noise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundSynth.h"

namespace platform::audio {
namespace {

using Wave = SoundSynth::Wave;

float peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(SoundSynth, NotesAppendMixesOverlayAndNormaliseKeepsThePeak) {
    SoundSynth s;
    s.note(Wave::Sine, 440, 0.5f, 1.0f).silence(0.25f);
    ASSERT_EQ(s.samples().size(), size_t(0.75 * SoundSynth::kRate));
    EXPECT_GT(peak(s.samples(), 0, SoundSynth::kRate / 2), 0.95f);
    EXPECT_EQ(peak(s.samples(), SoundSynth::kRate / 2), 0.0f) << "the silence stays silent";
    // The first mix covers 0.1 to 0.3 s, on top of the note. The second runs from 1.0 to 1.5 s,
    // past the 0.75 s end.
    s.mix(0.1f, Wave::Sine, 440, 0.2f, 1.0f).mix(1.0f, Wave::Square, 220, 0.5f, 0.5f);
    EXPECT_EQ(s.samples().size(), size_t(1.5 * SoundSynth::kRate)) << "a mix past the end grows it";
    EXPECT_GT(peak(s.samples()), 1.2f) << "overlapping notes add";
    s.normalise(0.9f);
    EXPECT_NEAR(peak(s.samples()), 0.9f, 1e-5);
}

TEST(SoundSynth, NotesStartAndEndWithoutAClickAndDecay) {
    SoundSynth s;
    s.note(Wave::Square, 300, 0.5f, 1.0f, 0.1f);
    const auto& v = s.samples();
    EXPECT_LT(std::abs(v.front()), 0.01f);
    EXPECT_LT(std::abs(v.back()), 0.01f);
    // The last quarter starts at 0.375 s, 3.75 time constants of 0.1 s in, where about 2% is left.
    EXPECT_LT(peak(v, v.size() * 3 / 4), 0.1f) << "decayed after several time constants";
}

TEST(SoundSynth, NoiseIsTheSameEveryRun) {
    // Two separate synths: noise drawn from a generator they shared would differ.
    SoundSynth a, b;
    a.note(Wave::Noise, 0, 0.1f, 1.0f);
    b.note(Wave::Noise, 0, 0.1f, 1.0f);
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_GT(peak(a.samples()), 0.5f);
}

}  // namespace
}  // namespace platform::audio
