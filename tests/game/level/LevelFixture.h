/*
 * Builds a complete game around one small level, with an in-memory store, scripted input, silent
 * audio and a simulated ad network, so that level tests can step it frame by frame. SetUp resets
 * the game's static state, creates the ad objects and registers the scenes, but loads none of
 * them. A test then calls startLevel or startDriving, after which gm() is usable, moves time with
 * seconds and looks at the result through the small query helpers. TearDown unloads the scenes
 * while the ad objects and the store still exist.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/ads/AdManagement.h"
#include "game/ads/WatchVideo.h"
#include "game/balances/ScoreManager.h"
#include "game/level/CarTriger.h"
#include "game/level/Checkpoint.h"
#include "game/level/FlipRescue.h"
#include "game/level/GameManager.h"
#include "game/level/Ground.h"
#include "game/level/LevelManager.h"
#include "game/level/Rotator.h"
#include "game/level/SuccecCamra.h"
#include "game/level/coinhit.h"
#include "game/menus/MusicOn.h"
#include "game/menus/RateUs.h"
#include "game/menus/SettingMusic.h"
#include "game/registry.h"
#include "game/state/DeveloperSettings.h"
#include "game/state/Keys.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/os/FakeOs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/vehicle/CarController.h"

namespace game {

// A small gameplay scene wired as the game's is: a controller with every field set, three
// desert zones and two snow zones (flat floors, coins, a finish, a track that runs along +z and
// then bends towards +x), the vehicle with its sensor, the crash handler with its wreck, the
// camera, the HUD and the panels.
inline std::string levelScene() {
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time.
    const char* path = DUNECREST_LEVEL_FIXTURES "/level_scene.json";
    std::ifstream in(path, std::ios::binary);
    // An unreadable file is reported here and the function still returns, with empty text; a fatal
    // ASSERT is not possible in a function that returns a value.
    EXPECT_TRUE(in) << path << " cannot be read";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own runtime and services. The game's statics are shared by the whole
// process, so a new one that a test can change belongs in SetUp's resets.
class LevelFixture : public ::testing::Test {
protected:
    // Length of one frame in seconds. It has to agree with the step the runtime takes, because
    // tests add or halve it to place the clock within a frame.
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        // Comes first so that whatever reads or writes saved state from here on, including the
        // state::write calls in the tests, reaches this test's own store.
        platform::store::PersistentStore::setCurrent(&store);
        registerComponents();
        AdManagement::settingsFolder = std::string(DUNECREST_DATA_DIR) + "/settings";
        AdManagement::RemoveAdsComplete = false;
        AdManagement::levelRunning = false;
        os.linkPolicy().setStoreScheme("dunecrest-store");
        adSettings.latencyFrames = 1;
        // A full-screen ad holds the game's time until it is closed: here a viewer closes each
        // one in the frame after it appears, so the level's waits stay as they are.
        adSettings.viewer = platform::ads::ViewerMode::Auto;
        adSettings.interstitialCountdown = 0;
        adSettings.appOpenCountdown = 0;
        adSettings.consentStatusAtStart = platform::ads::ConsentStatus::Obtained;
        // Created after the settings above are filled in, and before video, which is built on it.
        sdk = std::make_unique<platform::ads::AdSdk>(runtime, adSettings);
        video = std::make_unique<platform::ads::VideoNetwork>(*sdk);
        ScoreManager::TotalCoins = 0;  // what a new process starts with
        ScoreManager::Coins = 0;
        WatchVideo::currentVideoWatchedCallback = nullptr;
        WatchVideo::currentVideoNotWatchedCallback = nullptr;
        state::DeveloperSettings::debugKeys = false;
        for (const char* clip : {"sounds/click", "sounds/coin", "sounds/success"})
            audio.addClip(platform::audio::AudioClip({clip}, 0.3f));
        runtime.addSystem(tweens);
        runtime.addSystem(physics);
        runtime.scenes().addSceneText("MainScene", levelScene());
        // These scenes hold nothing but a name, such as {"name": "Loading"}. That is enough for a
        // test to see where a button has led.
        for (const char* other : {"Loading", "SplashScene", "LevelSelector"})
            runtime.scenes().addSceneText(other, std::string(R"({"name": ")") + other + R"("})");
    }

    void TearDown() override {
        // The order matters: scene objects go first, then video before the sdk it was built on,
        // and last the global pointer to the store, which dies with the fixture.
        runtime.unloadAll();
        video.reset();
        sdk.reset();
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    // Loads the level scene and runs its first frame (the scene start).
    void startLevel(int mode = 0, int saved = 0) {
        // The mode and its saved level are stored before the load, because the level to play is
        // chosen from them at scene start.
        state::write(state::kSelectedMode, mode);
        state::write(state::savedLevelKey(mode), saved);
        ASSERT_TRUE(runtime.scenes().loadNow("MainScene"));
        runtime.frame();
        ASSERT_NE(GameManager::Instance, nullptr);
    }
    // Through the countdown to driving.
    void startDriving(int mode = 0, int saved = 0) {
        startLevel(mode, saved);
        // 216 frames, a little more than the countdown, which is still running at 3 s. The check
        // on timerStart shows that it is over.
        seconds(3.6);
        ASSERT_TRUE(gm().timerStart);
    }
    // Rounds to whole frames, so a product that falls just below an integer does not lose one:
    // 1.45 gives 87, and 0.07 gives 4 from 4.2.
    void seconds(double s) { runtime.runFrames(static_cast<int>(std::lround(s * 60))); }

    // Valid only once startLevel has loaded the scene.
    GameManager& gm() { return *GameManager::Instance; }
    // For objects that must exist; a wrong path is reported with its text. Use shown where absence
    // is an acceptable answer.
    platform::SceneObject& obj(const char* path) {
        platform::SceneObject* o = runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // False both for an inactive object and for a path that finds nothing. A hidden parent also
    // counts, as the whole hierarchy must be active.
    bool shown(const char* path) {
        platform::SceneObject* o = runtime.find(path);
        return o && o->activeInHierarchy();
    }
    platform::SceneObject& car() { return *gm().LevelCar; }
    platform::Collider& colliderOf(platform::SceneObject& o) {
        return *o.getComponent<platform::physics::BoxCollider>();
    }
    // Resolves a path inside the zone being played: mode 0 with level 1 looks under
    // Levels/Mode0/Zone1/.
    platform::SceneObject& zoneChild(const std::string& rest) {
        return obj(("Levels/Mode" + std::to_string(gm().Mode) + "/Zone" +
                    std::to_string(gm().Level[static_cast<size_t>(gm().Mode)]) + "/" + rest)
                       .c_str());
    }
    std::string text(const char* path) {
        return obj(path).getComponent<platform::ui::Text>()->text;
    }
    // Compares whole names and searches all the events recorded so far, so a match may date from
    // before the step under test.
    bool hasEvent(const std::string& name) {
        for (const auto& e : analytics.events())
            if (e.name == name) return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse, so the runtime must stay ahead of
    // the services that take a reference to it.
    platform::Runtime runtime;
    platform::os::FakeOs os;
    platform::store::MemoryStore store;
    platform::input::ScriptedInput scripted;
    platform::input::Input input{runtime, scripted};
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{runtime, silence};
    platform::tween::TweenEngine tweens{runtime};
    platform::physics::PhysicsWorld physics{runtime};
    platform::analytics::Analytics analytics;
    platform::ads::AdNetworkSettings adSettings;
    std::unique_ptr<platform::ads::AdSdk> sdk;
    std::unique_ptr<platform::ads::VideoNetwork> video;
};

}  // namespace game
