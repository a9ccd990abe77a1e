/*
 * Changes a balance text and watches for one scale pulse and one recorded sound. The fixture runs
 * without a window or speaker: a memory store holds the volume, a null backend records what is
 * played, and the tween engine is stepped as a system of the runtime. Set-up registers the
 * component types, loads a one-object scene and runs it briefly, so the test begins with a settled
 * balance.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/balances/BalancePulse.h"
#include "game/state/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/NullAudio.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Text.h"
#include "platform/ui/registerUiComponents.h"

namespace balancestest {
namespace {

using platform::Json;

class BalancePulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene text names its components by type string, so the types are registered before
        // loadNow has to build them.
        platform::ui::registerUiComponents();
        platform::audio::registerAudioComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<game::BalancePulse>("BalancePulse");
        platform::store::PersistentStore::setCurrent(&store);
        audio.addClip(platform::audio::AudioClip({"sounds/coin"}, 0.1f));
        rt.addSystem(tweens);
        Json balance = {{"name", "Balance"},
                        {"components",
                         {{{"type", "Text"}, {"fields", {{"text", "200"}}}},
                          {{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                          {{"type", "BalancePulse"}, {"fields", {{"clip", "sounds/coin"}}}}}}};
        rt.scenes().addSceneText("S", Json{{"objects", {balance}}}.dump());
        ASSERT_TRUE(rt.scenes().loadNow("S"));
        // Lets the pulse component meet the starting 200 first, so the later 700 counts as a
        // change.
        rt.runFrames(2);
    }
    void TearDown() override { platform::store::PersistentStore::setCurrent(nullptr); }
    platform::SceneObject& balance() { return *rt.find("Balance"); }
    float scale() { return balance().transform().localScale.x; }

    platform::store::MemoryStore store;
    // Declared before the audio and tween members that are built on it, so it is destroyed after
    // them.
    platform::Runtime rt;
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{rt, silence};
    platform::tween::TweenEngine tweens{rt};
};

TEST_F(BalancePulseTest, AChangedBalancePulsesOnceWithItsSoundAtTheStoredVolume) {
    ASSERT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_TRUE(silence.plays().empty()) << "the balance as it starts is no change";
    game::state::write(game::state::kSoundValue, 0.4f);
    balance().getComponent<platform::ui::Text>()->setText("700");
    // Eight frames stop in the middle of the pulse; the sixty further on are enough for it to end.
    rt.runFrames(8);
    EXPECT_GT(std::abs(scale() - 1.0f), 0.05f) << "the pulse is under way";
    ASSERT_EQ(silence.plays().size(), 1u);
    EXPECT_FLOAT_EQ(silence.plays()[0].volume, 0.4f);
    rt.runFrames(60);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_EQ(silence.plays().size(), 1u) << "an unchanged balance stays quiet";
}

}  // namespace
}  // namespace balancestest
