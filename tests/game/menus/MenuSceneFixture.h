#pragma once

// A runtime with every game component registered, a fresh store, a fake system clock, silent
// audio that records what played, and tweens: enough for a menu scene built in a few lines of
// JSON. Rewarded videos find no ad service, so each request fails at once; a test that wants
// the video watched runs the stored success action, as the reward would.

#include <string>

#include <gtest/gtest.h>

#include "game/ads/WatchVideo.h"
#include "game/balances/ScoreManager.h"
#include "game/registry.h"
#include "game/state/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menustest {

using platform::Json;

class MenuSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::store::PersistentStore::setCurrent(&store);
        game::registerComponents();
        audio.addClip(platform::audio::AudioClip({"sounds/click"}, 0.1f));
        audio.addClip(platform::audio::AudioClip({"sounds/coin"}, 0.1f));
        runtime.addSystem(tweens);
        game::ScoreManager::TotalCoins = 0;  // what a new process starts with
        game::ScoreManager::Coins = 0;
        game::WatchVideo::currentVideoWatchedCallback = nullptr;
        game::WatchVideo::currentVideoNotWatchedCallback = nullptr;
        os.setNow(2026, 3, 10, 12);
    }
    void TearDown() override {
        runtime.unloadAll();
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    // Loads a scene of these objects and runs `frames` frames (starts come in the first).
    void load(const Json& objects, int frames = 2) {
        runtime.scenes().addSceneText("Menu", Json{{"objects", objects}}.dump());
        ASSERT_TRUE(runtime.scenes().loadNow("Menu"));
        runtime.runFrames(frames);
    }
    // The garage scene the menu leads to; without it its load fails.
    void addGarage() {
        runtime.scenes().addSceneText("InappPurchase", R"({"objects": [{"name": "Garage"}]})");
    }
    void seconds(double s) { runtime.runFrames(static_cast<int>(s * 60 + 0.5)); }
    // The success action of the latest video request, as an earned reward runs it.
    static void videoWatched() {
        ASSERT_TRUE(game::WatchVideo::currentVideoWatchedCallback) << "no video was asked for";
        game::WatchVideo::currentVideoWatchedCallback();
    }

    platform::SceneObject& obj(const std::string& path) {
        platform::SceneObject* o = runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) {
        platform::SceneObject* o = runtime.find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        return obj(path).getComponent<platform::ui::Text>()->text;
    }
    std::string sprite(const std::string& path) {
        return obj(path).getComponent<platform::ui::Image>()->sprite.name;
    }
    platform::ui::Button& button(const std::string& path) {
        return *obj(path).getComponent<platform::ui::Button>();
    }
    std::string scene() { return runtime.scenes().activeSceneName(); }

    // A scene object with one component.
    static Json object(const std::string& id, const std::string& type, Json fields = Json::object(),
                       bool active = true) {
        Json o = {{"id", id},
                  {"name", id},
                  {"components", Json::array({{{"type", type}, {"fields", fields}}})}};
        if (!active) o["active"] = false;
        return o;
    }
    // The coin counter, showing the balance in "coins".
    static Json coinCounter() {
        return Json::array(
            {object("score", "ScoreManager", {{"Totalcoins", "#coins"}}), object("coins", "Text")});
    }

    platform::LogCapture log;
    platform::Runtime runtime;
    platform::os::FakeOs os;
    platform::store::MemoryStore store;
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{runtime, silence};
    platform::tween::TweenEngine tweens{runtime};
};

}  // namespace menustest
