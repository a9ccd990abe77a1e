/*
 * Puts the level selection scene together as text and runs it against an in-memory store, silent
 * audio and a captured log. The fixed part of the scene lists the level buttons by id, and
 * levelButtons generates the objects with those ids, so the two have to agree. A test writes its
 * stored state, calls start, acts through modes and levels, and reads pictures, badges, pulses and
 * hints back by path. The video callbacks are static and outlive a fixture, which is why SetUp
 * clears them.
 */
#pragma once

// The level selection as its scene wires it, in small: the mode panel (desert, snow with its
// lock badge, the video unlock button), the level panel with four desert and three snow level
// buttons (each with its skip badge and a pulse), the no-video popup and a short ad loading
// panel. Rewarded videos come from no network: a request fails at once, and a test that wants
// one watched calls the stored success action, as the ad would.

#include <string>

#include <gtest/gtest.h>

#include "game/ads/AdLoad.h"
#include "game/ads/WatchVideo.h"
#include "game/menus/CLManager.h"
#include "game/menus/modeselectionNew.h"
#include "game/presentation/ScaleTween.h"
#include "game/registry.h"
#include "game/state/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudio.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menustest {

// Returns the buttons of one mode as JSON objects separated by commas, without brackets, because
// the caller places them inside a children array. Mode 1 and index 2 give the id m1_2 and the name
// L2. Ids differ across the scene, while names repeat in the two modes and are told apart by their
// path. A count of 0 gives an empty string.
inline std::string levelButtons(int mode, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string id = "m" + std::to_string(mode) + "_" + std::to_string(i);
        // The comma goes in front of every entry but the first, since JSON allows none after the
        // last. Each button passes its own index to CLManager.LevelSelect, so calling
        // LevelSelect(2) in a test stands for pressing L2. Pulse and badge start switched off, so
        // one found on was turned on by the code under test.
        out += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "name": "L)" +
               std::to_string(i) +
               R"(", "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
                 {"target": "#ctl", "call": "CLManager.LevelSelect", "arg": )" +
               std::to_string(i) + R"(}]}},
                 {"type": "ScaleTween", "enabled": false, "fields": {"Time": 0.5, "Sscale": [1, 1, 1],
                  "FScale": [1.1, 1.1, 1.1], "Loop": true}}],
               "children": [{"name": "Badge", "active": false}]})";
    }
    return out;
}

inline std::string levelSelectScene() {
    return R"({"objects": [
      {"id": "ctl", "name": "Controller", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "CLManager", "fields": {
          "levelIcons_M1": ["ui/d0", "ui/d1", "ui/d2", "ui/d3"],
          "levelIButtons_M1": ["#m0_0", "#m0_1", "#m0_2", "#m0_3"],
          "levelIcons_M2": ["ui/s0", "ui/s1", "ui/s2"],
          "levelIButtons_M2": ["#m1_0", "#m1_1", "#m1_2"],
          "lockImage": "ui/lock", "VideoNotAvailable": "#vna", "lockHint": "#hint"}},
        {"type": "modeselectionNew", "fields": {
          "ButonClick": "sounds/click", "levelsPanel": "#levels", "modePanel": "#modes",
          "videoNotAvailable": "#vna", "snowButton": "#snow", "desertmodeButton": "#desert",
          "snowUnlockButton": "ui/snow_open", "snowLockButton": "ui/snow_locked",
          "videText": "#count", "videounlockModebtn": "#video", "TotalVideoAllModes": 3,
          "snowLockText": "#lockText"}}]},
      {"name": "AdLoad", "components": [{"type": "AdLoad", "fields": {
        "timeBeforeLoad": 0.1, "LoadingTime": 0.1, "timeafterLoad": 0.1, "loadingCanvas": "#panel"}}],
       "children": [{"id": "panel", "name": "Panel", "components": [{"type": "Canvas"}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "modes", "name": "Modes", "children": [
          {"id": "desert", "name": "Desert", "components": [{"type": "Image"}, {"type": "Button"},
            {"type": "ScaleTween", "enabled": false, "fields": {"Time": 0.5, "Sscale": [1, 1, 1], "FScale": [1.1, 1.1, 1.1], "Loop": true}}]},
          {"id": "snow", "name": "Snow", "components": [{"type": "Image"}, {"type": "Button"},
            {"type": "ScaleTween", "enabled": false, "fields": {"Time": 0.5, "Sscale": [1, 1, 1], "FScale": [1.1, 1.1, 1.1], "Loop": true}},
            {"type": "buttonunlock", "fields": {"keys": "unlocked_Modes"}}],
           "children": [{"name": "LockBadge", "children": [
             {"id": "lockText", "name": "Text", "components": [{"type": "Text"}]}]}]},
          {"id": "video", "name": "Video", "active": false, "components": [{"type": "Image"}, {"type": "Button"}]},
          {"id": "count", "name": "Count", "components": [{"type": "Text"}]}]},
        {"id": "levels", "name": "Levels", "active": false, "children": [
          {"name": "Desert", "active": false, "children": [)" +
           levelButtons(0, 4) + R"(]},
          {"name": "Snow", "active": false, "children": [)" +
           levelButtons(1, 3) + R"(]},
          {"id": "hint", "name": "Hint", "components": [{"type": "Text"}]}]},
        {"id": "vna", "name": "VideoNotAvailable", "active": false, "components": [{"type": "Image"}]}]}
    ]})";
}

// SetUp registers the scene without loading it, so a test can still write unlocked levels or the
// selected mode before start brings the controller to life.
class LevelSelectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerComponents();
        platform::store::PersistentStore::setCurrent(&store);
        game::WatchVideo::currentVideoWatchedCallback = nullptr;
        game::WatchVideo::currentVideoNotWatchedCallback = nullptr;
        audio.addClip(platform::audio::AudioClip({"sounds/click"}, 0.1f));
        runtime.addSystem(tweens);
        runtime.scenes().addSceneText("LevelSelector", levelSelectScene());
        // An open level leads to Loading. Both scenes hold just a name, so scene() can report the
        // change while no further game code runs.
        for (const char* other : {"Loading", "InappPurchase"})
            runtime.scenes().addSceneText(other, std::string(R"({"name": ")") + other + R"("})");
    }
    // Unloading comes first so that components end while a store is still current. The pointer
    // must not outlive the fixture that owns the store.
    void TearDown() override {
        runtime.unloadAll();
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    // Loads the scene and runs its first frame (the start).
    void start() {
        ASSERT_TRUE(runtime.scenes().loadNow("LevelSelector"));
        runtime.frame();
    }
    // Past the ad loading panel's three tenths of a second.
    void afterPanel() { runtime.runFrames(24); }
    // The rewarded video asked for last, watched to its end.
    void watchVideo() {
        // Checked first because an empty callback has nothing to call. The ASSERT ends this helper
        // alone, so the test's later expectations still run and may fail as well.
        ASSERT_TRUE(game::WatchVideo::currentVideoWatchedCallback) << "no video was asked for";
        game::WatchVideo::currentVideoWatchedCallback();
    }

    game::modeselectionNew& modes() {
        // The mode panel's logic and the level list's logic are two components of the same
        // Controller object, so both exist as soon as the scene is loaded.
        return *obj("Controller").getComponent<game::modeselectionNew>();
    }
    game::CLManager& levels() { return *obj("Controller").getComponent<game::CLManager>(); }
    // The path has to exist. The expectation reports the one that was asked for before the
    // reference is formed, which makes a misspelt path easy to find.
    platform::SceneObject& obj(const std::string& path) {
        platform::SceneObject* o = runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Goes through obj, so a wrong path is reported as a failure and does not pass for a hidden
    // object.
    bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
    std::string sprite(const std::string& path) {
        return obj(path).getComponent<platform::ui::Image>()->sprite.name;
    }
    std::string text(const std::string& path) {
        return obj(path).getComponent<platform::ui::Text>()->text;
    }
    bool interactable(const std::string& path) {
        return obj(path).getComponent<platform::ui::Button>()->interactable;
    }
    // The scene text disables every ScaleTween, so an enabled one was started by the menus.
    bool pulsing(const std::string& path) {
        return obj(path).getComponent<game::ScaleTween>()->enabled();
    }
    std::string scene() { return runtime.scenes().activeSceneName(); }
    // Counts from the construction of the fixture on, so warnings from loading the scene are
    // included.
    size_t warnings() const { return log.count(platform::LogLevel::Warning); }

    // Declared first, so the capture exists before the runtime and is destroyed after it.
    platform::LogCapture log;
    // Audio and tweens below are built on this object, so it has to stay ahead of them.
    platform::Runtime runtime;
    platform::store::MemoryStore store;
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{runtime, silence};
    platform::tween::TweenEngine tweens{runtime};
};

}  // namespace menustest
