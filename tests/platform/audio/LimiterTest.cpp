/*
 * Runs synthetic stereo signals through a Limiter and measures what comes out. A buffer is built
 * as interleaved samples, sent through in place block by block, and then scanned for its peak, for
 * flat tops or for samples that changed. The limiter carries its gain from one block to the next,
 * so each case starts with a new Limiter and must feed its blocks in order. The bounds come from
 * the limiter's own settings, so they follow if the ceiling or threshold is tuned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/Limiter.h"

namespace platform::audio {
namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

struct Partial {
    float hz, level;
};

// Interleaved stereo: the same sum of sines on both sides, `seconds` long.
std::vector<float> sines(std::initializer_list<Partial> partials, float seconds) {
    // Frames are rounded down before doubling, so the size is even and both sides are complete:
    // 0.25 s gives 11025 frames, 22050 samples.
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        float s = 0;
        for (const Partial& p : partials)
            s += p.level * std::sin(kTwoPi * p.hz * static_cast<float>(f) / kRate);
        out[2 * f] = out[2 * f + 1] = s;
    }
    return out;
}

// The range counts samples, not frames, and is cut at the end of the buffer. An empty range gives
// 0.
float peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// The longest run of equal samples on one side above `level`: a clamp's flat top.
int longestFlatTop(const std::vector<float>& stereo, float level) {
    // A run counts equal neighbours, so three equal samples make 2. Only the left side is read,
    // which is enough because sines writes both sides alike.
    int longest = 0, run = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        run = stereo[i] == stereo[i - 2] && std::abs(stereo[i]) > level ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Processed in device-sized blocks, as the mixer does.
void process(Limiter& limiter, std::vector<float>& stereo, int block = 512) {
    const int frames = static_cast<int>(stereo.size() / 2);
    // The last block may be short: 44100 frames are 86 blocks of 512 and one of 68.
    for (int f = 0; f < frames; f += block)
        limiter.process(stereo.data() + 2 * f, std::min(block, frames - f), 2);
}

TEST(Limiter, LoudSumsStayUnderTheCeilingWithoutFlatTops) {
    const struct {
        const char* what;
        std::initializer_list<Partial> partials;
    } cases[] = {
        {"two voices just over full scale", {{220, 0.6f}, {330, 0.6f}}},
        {"a coin and a checkpoint over the engine", {{55, 0.9f}, {988, 0.5f}, {660, 0.6f}}},
        {"a pile-up of eight voices",
         {{110, 0.9f},
          {165, 0.9f},
          {220, 0.9f},
          {440, 0.9f},
          {550, 0.9f},
          {660, 0.9f},
          {880, 0.9f},
          {1320, 0.9f}}},
        {"one voice far too loud", {{440, 4.0f}}},
    };
    for (const auto& c : cases) {
        Limiter limiter(kRate);
        std::vector<float> s = sines(c.partials, 1.0f);
        ASSERT_GT(peak(s), 1.0f) << c.what << ": the test needs a sum that would clip";
        process(limiter, s);
        EXPECT_LE(peak(s), limiter.settings().ceiling) << c.what;
        // Without a lower bound, a limiter that turned everything far down would pass.
        EXPECT_GT(peak(s), limiter.settings().threshold) << c.what << ": still loud";
        EXPECT_LT(longestFlatTop(s, limiter.settings().threshold), 2) << c.what;
    }
}

TEST(Limiter, QuietMaterialPassesBitForBit) {
    Limiter limiter(kRate);
    std::vector<float> s = sines({{55, 0.4f}, {988, 0.25f}}, 0.5f);
    // Bit-for-bit output can be expected only while the input stays within the threshold.
    ASSERT_LE(peak(s), limiter.settings().threshold);
    const std::vector<float> before = s;
    process(limiter, s);
    EXPECT_EQ(s, before);
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, TheGainDropsAtOnceAndRecoversAfterABurst) {
    Limiter limiter(kRate);
    // 44100 / 4 * 2 is 22050 samples, exactly the length of `loud`, so this is the index of the
    // first quiet sample.
    const size_t burst = kRate / 4 * 2;  // a quarter of a second, stereo
    std::vector<float> loud = sines({{440, 2.5f}}, 0.25f);
    std::vector<float> quiet = sines({{220, 0.5f}}, 1.0f);
    std::vector<float> s = loud;
    s.insert(s.end(), quiet.begin(), quiet.end());
    process(limiter, s);
    // These 20 frames come before the sine's first crest, yet the input already reaches about 2.3
    // in them.
    EXPECT_LE(peak(s, 0, 40), limiter.settings().ceiling) << "the first peak is already held";
    EXPECT_LT(peak(s, burst, burst + kRate / 20 * 2), 0.5f * 0.9f)
        << "just after the burst the gain is still coming back";
    const size_t recovered = burst + kRate / 2 * 2;  // half a second on
    for (size_t i = recovered; i < s.size(); ++i)
        ASSERT_EQ(s[i], quiet[i - burst]) << "sample " << i << ": back to unity";
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, BothSidesShareTheGainAndBrokenSamplesAreSilenced) {
    Limiter limiter(kRate);
    std::vector<float> s(2000);
    for (size_t f = 0; f < 1000; ++f) {
        s[2 * f] = 2.0f;      // loud on the left
        s[2 * f + 1] = 0.5f;  // quiet on the right
    }
    // Samples 100 and 101 are the two sides of frame 50. A NaN that got into the gain would spoil
    // the frames after it too, which the loop from frame 60 would catch.
    s[100] = std::nanf("");
    s[101] = INFINITY;
    process(limiter, s);
    EXPECT_EQ(s[100], 0.0f);
    EXPECT_EQ(s[101], 0.0f);
    for (size_t f = 60; f < 1000; ++f) {
        ASSERT_TRUE(std::isfinite(s[2 * f])) << "frame " << f;
        ASSERT_LE(s[2 * f], limiter.settings().ceiling) << "frame " << f;
        // The inputs are 2.0 and 0.5, so the factor of 4 survives only if both sides get the same
        // gain.
        ASSERT_FLOAT_EQ(s[2 * f + 1], s[2 * f] / 4) << "frame " << f << ": the image holds";
    }
}

}  // namespace
}  // namespace platform::audio
