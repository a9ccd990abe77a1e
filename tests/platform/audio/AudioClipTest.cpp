/*
 * Builds clips from raw samples and checks which are kept, how long they are and what is logged.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::audio;

// Length is count / channels / rate: 88200 / 2 / 44100 is 1 s. Refused data leaves a clip of
// length 0 without samples, and one warning that names it.
TEST(AudioClipSamples, LengthFollowsFromTheFramesAndBadDataIsLeftOut) {
    const struct {
        int rate, channels;
        size_t count;
        bool kept;
        float length;
    } cases[] = {
        {44100, 2, 88200, true, 1.0f}, {22050, 1, 11025, true, 0.5f},
        {44100, 2, 88201, false, 0},  // half a frame
        {0, 1, 100, false, 0},         {44100, 0, 100, false, 0},
    };
    for (const auto& c : cases) {
        // A capture for each case keeps the warning counts apart.
        LogCapture log;
        auto clip = AudioClip::fromSamples({"sfx/x"}, c.rate, c.channels,
                                           std::vector<float>(c.count, 0.0f));
        EXPECT_EQ(clip.hasSamples(), c.kept) << c.rate << "/" << c.channels << "/" << c.count;
        EXPECT_FLOAT_EQ(clip.length(), c.length);
        EXPECT_EQ(log.count(LogLevel::Warning), c.kept ? 0u : 1u);
        EXPECT_EQ(log.contains("sfx/x"), !c.kept);
    }
}
