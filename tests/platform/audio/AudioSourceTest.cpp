/*
 * Checks how AudioSource components turn calls and changes of state into voices. Sources live on
 * objects in a runtime, an Audio service joins that runtime to a NullAudio backend, and the tests
 * read the backend's list of plays and its running voices. Voices end as frames are run, so clip
 * lengths are counted in frames. The last test has no Audio at all and expects sources to stay
 * quiet.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudio.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::audio;

namespace {

// Plays its object's source from inside the frame loop, as game code does.
class PlayOnFirstUpdate : public Component {
public:
    void onUpdate() override {
        // Runs once, in the first frame. The clip then starts part way through a frame, which
        // matters when frames are counted to its end.
        if (!done) object().getComponent<AudioSource>()->play();
        done = true;
    }
    bool done = false;
};

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // Clips given only a name and a length, with no samples: 0.5 s and 2 s are what the tests
        // count against.
        audio.addClip(AudioClip({"sfx/coin"}, 0.5f));
        audio.addClip(AudioClip({"music/drive"}, 2.0f));
    }
    // Makes a new object on each call, so a test may hold several sources, all on objects named
    // "Speaker".
    AudioSource& source(const char* clip = "music/drive", float volume = 1) {
        auto& o = rt.createObject("Speaker");
        auto& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;  // onEnable has run already, with no clip: nothing played
        s.clip = {clip};
        s.volume = volume;
        return s;
    }

    // The order matters: audio is built from the other two, so it has to be declared after them,
    // which also destroys it first.
    Runtime rt;
    NullAudio backend;
    Audio audio{rt, backend};
};

TEST_F(Sound, OneShotVolumeIsTheSourceVolumeTimesTheScale) {
    const struct {
        // The source's volume is limited to 0..1 before the scale is applied, and the product
        // again after it. 2.0 x 0.5 gives 0.5, not 1; 0.5 x 4 would be 2 and ends at 1; -1 counts
        // as 0.
        float volume, scale, expected;
    } cases[] = {
        {0.5f, 0.6f, 0.3f}, {1, 1, 1},  {0.8f, 0, 0}, {2.0f, 0.5f, 0.5f},  // the source stays 0..1
        {0.5f, 4, 1},       {-1, 1, 0},
    };
    for (const auto& c : cases) {
        // The backend is shared by the cases, so the list is emptied to make plays()[0] this
        // case's own.
        backend.clearPlays();
        auto& s = source("sfx/coin", c.volume);
        s.playOneShot({"sfx/coin"}, c.scale);
        ASSERT_EQ(backend.plays().size(), 1u);
        EXPECT_FLOAT_EQ(backend.plays()[0].volume, c.expected) << c.volume << " x " << c.scale;
        EXPECT_FALSE(backend.plays()[0].loop);
    }
}

TEST_F(Sound, OneShotsPlayOverTheClipWithoutCountingAsIt) {
    auto& s = source();
    s.play();
    s.playOneShot({"sfx/coin"});
    s.playOneShot({"sfx/coin"});
    EXPECT_EQ(backend.playingCount(), 3u);
    s.stop();
    EXPECT_EQ(backend.playingCount(), 0u) << "stop ends the one-shots too";

    // With the clip stopped, a one-shot sounds alone, and isPlaying() speaks only for the clip.
    s.playOneShot({"sfx/coin"});
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Sound, DisabledOrInactiveSourcesPlayNothing) {
    const struct {
        const char* what;
        std::function<void(AudioSource&)> silence;
    } cases[] = {
        {"component disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"object inactive", [](AudioSource& s) { s.object().setActive(false); }},
        {"parent inactive",
         [this](AudioSource& s) {
             // The source's own object stays switched on here; it is silent only because of its
             // parent.
             auto& parent = rt.createObject("Parent");
             s.object().setParent(&parent);
             parent.setActive(false);
         }},
    };
    for (const auto& c : cases) {
        backend.clearPlays();
        auto& s = source();
        s.playOnAwake = true;
        c.silence(s);
        s.play();
        s.playOneShot({"sfx/coin"});
        // A frame gives a start that was put off the chance to show itself.
        rt.frame();
        EXPECT_TRUE(backend.plays().empty()) << c.what;
        EXPECT_FALSE(s.isPlaying()) << c.what;
    }
}

TEST_F(Sound, SilencingAPlayingSourceStopsIt) {
    auto& s = source();
    s.play();
    s.playOneShot({"sfx/coin"});
    s.object().setActive(false);
    EXPECT_EQ(backend.playingCount(), 0u);
    // playOnAwake is off, so coming back does not start the clip, and the play() that follows
    // shows the source works again. The second half then silences it through the component instead
    // of the object.
    s.object().setActive(true);
    s.play();
    s.setEnabled(false);
    EXPECT_EQ(backend.playingCount(), 0u);
}

TEST_F(Sound, LoopingClipPlaysUntilStoppedOthersEndWithTheirLength) {
    auto& music = source("music/drive", 0.7f);
    music.loop = true;
    music.play();
    rt.runFrames(300);  // 5 s over a 2 s clip
    EXPECT_TRUE(music.isPlaying());
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_TRUE(backend.plays()[0].loop);
    EXPECT_FLOAT_EQ(backend.plays()[0].volume, 0.7f);

    auto& coin = source("sfx/coin");
    coin.object().addComponent<PlayOnFirstUpdate>();
    // Started inside the first frame, the clip has aged only 29 frames after 30, and the 31st ends
    // it. In the next test play() comes before the frames, so 30 are enough.
    rt.runFrames(30);  // started in the first of these
    EXPECT_TRUE(coin.isPlaying()) << "half a second is 30 frames";
    rt.frame();
    EXPECT_FALSE(coin.isPlaying());
}

TEST_F(Sound, ClipPlaysOnInRealTimeWhileTheGameIsPaused) {
    // Game time stands still, but the voice ages in real time and ends after its half second.
    rt.time().setTimeScale(0);
    auto& coin = source("sfx/coin");
    coin.play();
    rt.runFrames(30);
    EXPECT_FALSE(coin.isPlaying());
}

TEST_F(Sound, PlayAgainRestartsTheClip) {
    auto& s = source();
    s.play();
    s.play();
    // Each play() takes a new voice and ends the one before, so two are on record and one still
    // sounds.
    EXPECT_EQ(backend.plays().size(), 2u);
    EXPECT_EQ(backend.playingCount(), 1u);
    EXPECT_FALSE(backend.isPlaying(backend.plays()[0].voice));
}

TEST_F(Sound, PlayOnAwakeEachTimeTheSourceComesAlive) {
    // Moves the frame count and the time on from their starting values, so the comparisons below
    // do not just match zeros.
    rt.frame();
    auto& o = rt.createObject("Engine");
    auto& s = o.addComponent<AudioSource>();  // playOnAwake by default, but no clip yet
    EXPECT_TRUE(backend.plays().empty());

    auto& quiet = rt.createObject("Quiet");
    // Switched off before the source is added, so that the source first comes alive with its clip
    // set and playOnAwake off.
    quiet.setActive(false);
    auto& q = quiet.addComponent<AudioSource>();
    q.clip = {"sfx/coin"};
    q.playOnAwake = false;
    quiet.setActive(true);
    EXPECT_TRUE(backend.plays().empty()) << "playOnAwake off";

    // Setting a clip starts nothing. Switching the object off and on does, and a second round ends
    // the first voice before it starts another.
    s.clip = {"music/drive"};
    o.setActive(false);
    o.setActive(true);
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_EQ(backend.plays()[0].clip, "music/drive");
    EXPECT_EQ(backend.plays()[0].frame, rt.time().frameCount());
    EXPECT_DOUBLE_EQ(backend.plays()[0].time, rt.time().unscaledTime());
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(backend.plays().size(), 2u);
    EXPECT_EQ(backend.playingCount(), 1u);
}

TEST_F(Sound, SceneFilesSetTheFieldsAndPlayOnAwake) {
    // The loader finds components by type name, so they have to be registered before the scene is
    // read. The fields must be in place when the source comes alive, or playOnAwake would find no
    // clip.
    registerAudioComponents();
    rt.scenes().addSceneText("Garage", R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource",
         "fields": {"clip": "music/drive", "volume": 0.25, "loop": true,
                    "playOnAwake": true}}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("Garage"));
    ASSERT_EQ(backend.plays().size(), 1u);
    EXPECT_EQ(backend.plays()[0].clip, "music/drive");
    EXPECT_FLOAT_EQ(backend.plays()[0].volume, 0.25f);
    EXPECT_TRUE(backend.plays()[0].loop);
}

TEST_F(Sound, VolumeChangesReachThePlayingVoices) {
    auto& s = source("music/drive", 0.8f);
    s.play();
    s.playOneShot({"sfx/coin"}, 0.5f);
    s.volume = 0.2f;
    // The new volume reaches the voices in the frame. The one-shot keeps its own scale: 0.2 x 0.5
    // = 0.1.
    rt.frame();
    EXPECT_FLOAT_EQ(*backend.volumeOf(backend.plays()[0].voice), 0.2f);
    EXPECT_FLOAT_EQ(*backend.volumeOf(backend.plays()[1].voice), 0.1f);
}

TEST_F(Sound, UnknownClipWarnsOnceWithTheObjectAndPlaysNothing) {
    LogCapture log;
    auto& s = source("sfx/missing");
    // Three attempts, by play() and by one-shot, share a single warning.
    s.play();
    s.play();
    s.playOneShot({"sfx/missing"});
    EXPECT_TRUE(backend.plays().empty());
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("sfx/missing"));
    EXPECT_TRUE(log.contains("Speaker"));
}

TEST_F(Sound, ClipLoaderFillsInClipsTheTableLacks) {
    int loads = 0;
    // Asked only for names that the table lacks. Returning null says that the loader has no such
    // clip either.
    audio.setClipLoader([&](const AssetName& name) -> std::shared_ptr<const AudioClip> {
        ++loads;
        return name.name == "gen/beep" ? std::make_shared<AudioClip>(name, 0.1f) : nullptr;
    });
    auto& s = source("gen/beep");
    s.play();
    s.play();
    EXPECT_EQ(loads, 1) << "loaded once, then kept";
    EXPECT_EQ(backend.plays().size(), 2u);
}

// Does not use the fixture, which would bring an Audio to life. With none there, even a clip name
// that nothing can resolve logs no line.
TEST(AudioInstance, WithoutAudioSourcesAreSilentAndHarmless) {
    EXPECT_FALSE(Audio::hasCurrent());
    Runtime rt;
    auto& s = rt.createObject("Speaker").addComponent<AudioSource>();
    s.clip = {"sfx/coin"};
    LogCapture log;
    s.play();
    s.playOneShot({"sfx/coin"});
    rt.frame();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
