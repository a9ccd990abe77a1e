#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/level/CarTriger.h"
#include "game/level/Checkpoint.h"
#include "game/level/FlipRescue.h"
#include "game/level/GameManager.h"
#include "game/level/Ground.h"
#include "game/level/LevelManager.h"
#include "game/level/Rotator.h"
#include "game/level/coinhit.h"
#include "game/menus/RateUs.h"
#include "game/ads/AdManagement.h"
#include "game/ads/WatchVideo.h"
#include "game/menus/MusicOn.h"
#include "game/menus/SettingMusic.h"
#include "game/balances/ScoreManager.h"
#include "game/level/SuccecCamra.h"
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
// desert zones and two snow zones (flat floors, a coin, a finish, a track that runs along +z and
// then bends towards +x), the vehicle with its sensor, the crash handler with its wreck, the
// camera, the HUD and the panels.
inline std::string levelScene() {
    auto zone = [](int mode, int k, bool rateUs) {
        const std::string id = "z" + std::to_string(mode) + std::to_string(k);
        const float x = 0;  // every zone in the same place: only one is ever active
        return R"({"id": ")" + id + R"(", "name": "Zone)" + std::to_string(k) + R"(", "active": false,
          "components": [{"type": "LevelManager", "fields": {
            "levelS": "#)" + id + R"(s", "levelE": "#)" + id + R"(e", "GM": "#gm",
            "totalCoins": 12, "totalTime": )" + std::to_string(60 + 10 * k) + R"(,
            "rateUs": )" + (rateUs ? "true" : "false") + R"(}},
            {"type": "TrackPath", "fields": {"points": [[0, 0, 0], [0, 0, 60], [40, 0, 100]]}}],
          "children": [
            {"id": ")" + id + R"(s", "name": "Start", "position": [)" + std::to_string(x + k) + R"(, 1, 0], "rotation": [0, 90, 0]},
            {"id": ")" + id + R"(e", "name": "End", "position": [0, 0, 200]},
            {"name": "Floor", "position": [0, -0.5, 0], "components": [
              {"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
            {"name": "Coins", "children": [
              {"name": "Coin1", "tag": "coins", "position": [0, 1, 20], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
                {"type": "Rotator", "fields": {"y": 20}}]},
              {"name": "Coin2", "tag": "coins", "position": [0, 1, 40], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
                {"type": "Rotator", "fields": {"y": 20}}]},
              {"name": "Coin3", "tag": "coins", "position": [0, 1, 60], "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
                {"type": "Rotator"}]}]},
            {"name": "Finish", "tag": "success", "position": [0, 2, 100], "components": [
              {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [12, 8, 2]}}]}]})";
    };
    std::string mode0 = zone(0, 0, false) + "," + zone(0, 1, true) + "," + zone(0, 2, false);
    std::string mode1 = zone(1, 0, false) + "," + zone(1, 1, false);
    return R"({"name": "MainScene", "objects": [
      {"id": "ads", "name": "AdService", "components": [
        {"type": "AdManagement", "fields": {"_consentController": "#ads"}},
        {"type": "PelionConsentController"}]},
      {"id": "gm", "name": "Controller", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "CLProgress"},
        {"type": "GameManager", "fields": {
          "LevelStart": "#start", "LevelEnd": "#end", "CarPosition": "#carPos", "snow": "#snow",
          "LevelModes": [{"LevelZones": ["#z00", "#z01", "#z02"]}, {"LevelZones": ["#z10", "#z11"]}],
          "LevelCar": "#car", "endPos": "#endPos", "TorvaCamera": "#cam",
          "StartView": "#startView", "TorvaCanvas": "#torva",
          "pause": "#pause", "settingBtn": "#settings", "SkipLevelBtn": "#skip",
          "PopupCanvas": "#popup", "rateUsPopuo": "#rate", "MainCanvas": "#main",
          "Instruction": "#instruction", "Win": "#win", "Loose": "#loose", "WinEnd": "#winEnd",
          "modeUnlockedImage": "ui/mode_unlocked", "HandIcons_Race": "#hand",
          "SuccessBanner": "#successBanner", "timeBar": "#timeBar", "TimerText": "#timerText",
          "Click": "sounds/click", "CoinsPick": "sounds/coin", "SuccessSound": "sounds/success",
          "scoreBar": "#scoreBar", "ScoreText": "#scoreText", "coinsBar": "#coinsBar",
          "coinsText": "#coinsText", "levelReward": 50,
          "Pause": "#pausePanel", "settingCan": "#settingsPanel", "videoNotAvailable": "#vna",
          "Watchvideo": "#watch", "WatchvideoText": "#watchText", "VideoAvailable": "ui/video_available",
          "SuccessPop": "ui/success_pop", "DoubleCoins": "#double", "SkipOffer": "#skipOffer"}}]},
      {"id": "music", "name": "Music", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "MusicOn"}]},
      {"id": "start", "name": "LevelStart", "active": false, "children": [{"id": "carPos", "name": "CarPosition"}]},
      {"id": "end", "name": "LevelEnd", "active": false},
      {"id": "snow", "name": "Snow"},
      {"id": "endPos", "name": "EndPos", "position": [0, 30, 0]},
      {"id": "ground", "name": "Ground", "position": [0, -40, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2000, 20, 2000]}},
        {"type": "Ground", "fields": {"preFeb": "#wreck", "failPartical": "#failFx"}}]},
      {"id": "failFx", "name": "FailParticles", "active": false},
      {"id": "sucFx", "name": "FinishParticles", "active": false},
      {"name": "Levels", "children": [
        {"name": "Mode0", "children": [)" + mode0 + R"(]},
        {"name": "Mode1", "children": [)" + mode1 + R"(]}]},
      {"id": "car", "name": "Car", "tag": "Player", "active": false, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1000}},
        {"type": "BoxCollider", "fields": {"size": [1.8, 1.0, 4.0]}},
        {"type": "CarController"},
        {"type": "CarTriger", "fields": {"GM": "#gm", "SucParti": "#sucFx"}},
        {"type": "FlipRescue"}],
       "children": [{"name": "Sensor", "tag": "fail", "components": [
         {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1.9, 1.1, 4.1]}}]}]},
      {"id": "cam", "name": "Camera", "components": [
        {"type": "FollowCamera", "fields": {"target": "#car"}},
        {"type": "SuccecCamra", "enabled": false, "fields": {"Target": "#car"}}]},
      {"id": "score", "name": "Score", "components": [{"type": "ScoreManager"}]},
      {"id": "main", "name": "MainCanvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "scoreBar", "name": "ScoreBar", "children": [{"id": "scoreText", "name": "Text", "components": [{"type": "Text"}]}]},
        {"id": "coinsBar", "name": "CoinsBar", "children": [{"id": "coinsText", "name": "Text", "components": [{"type": "Text"}]}]},
        {"id": "timeBar", "name": "TimeBar", "children": [{"id": "timerText", "name": "Text", "components": [{"type": "Text"}]}]},
        {"id": "pause", "name": "Pause"},
        {"id": "settings", "name": "Settings"},
        {"id": "skip", "name": "Skip", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"id": "hand", "name": "Hand", "active": false, "components": [{"type": "Image"}]}]},
      {"id": "torva", "name": "DrivingControls", "active": false, "components": [{"type": "Canvas"}]},
      {"id": "popup", "name": "PopupCanvas", "active": false, "components": [{"type": "Canvas"}], "children": [
        {"id": "instruction", "name": "Instruction", "active": false, "children": [
          {"name": "Title"},
          {"name": "Picture", "components": [
            {"type": "Image"},
            {"type": "StartSplrits", "fields": {"Images": ["ui/count_3", "ui/count_2", "ui/count_1"]}},
            {"type": "ScaleTween", "enabled": false, "fields": {
              "EaseType": "Linear", "Time": 0.4, "Sscale": [1, 1, 1], "FScale": [1.3, 1.3, 1.3], "Loop": true}}]}]},
        {"id": "win", "name": "Win", "active": false, "children": [
          {"name": "Frame", "children": [{"name": "Badge", "components": [{"type": "Image"}]}]}]},
        {"id": "winEnd", "name": "WinEnd", "active": false},
        {"id": "loose", "name": "Loose", "active": false},
        {"id": "successBanner", "name": "SuccessBanner", "active": false, "components": [{"type": "Image"}]},
        {"id": "pausePanel", "name": "Pause", "active": false},
        {"id": "settingsPanel", "name": "Settings", "active": false, "components": [
          {"type": "SettingMusic", "fields": {"stearingTogle": "#wheelT", "leftrightTogel": "#buttonsT",
            "tilteTogel": "#tiltT", "soundSlider": "#soundS", "musicSlider": "#musicS"}}], "children": [
          {"id": "wheelT", "name": "Wheel", "components": [{"type": "Toggle", "fields": {"graphic": "#wheelC"}}],
           "children": [{"id": "wheelC", "name": "Check", "active": false, "components": [{"type": "Image"}]}]},
          {"id": "buttonsT", "name": "Buttons", "components": [{"type": "Toggle", "fields": {"graphic": "#buttonsC"}}],
           "children": [{"id": "buttonsC", "name": "Check", "active": false, "components": [{"type": "Image"}]}]},
          {"id": "tiltT", "name": "Tilt", "components": [{"type": "Toggle", "fields": {"isOn": true, "graphic": "#tiltC"}}],
           "children": [{"id": "tiltC", "name": "Check", "active": false, "components": [{"type": "Image"}]}]},
          {"id": "soundS", "name": "Sound", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
          {"id": "musicS", "name": "Music", "components": [{"type": "Slider", "fields": {"value": 0.5}}]}]},
        {"id": "skipOffer", "name": "SkipOffer", "active": false},
        {"id": "vna", "name": "VideoNotAvailable", "active": false},
        {"id": "double", "name": "DoubleCoins", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"id": "watch", "name": "VideoResult", "active": false, "components": [{"type": "Image"}], "children": [
          {"name": "Picture", "components": [{"type": "Image"}]},
          {"id": "watchText", "name": "Text", "components": [{"type": "Text"}]}]}]},
      {"id": "rate", "name": "RatePopup", "active": false, "components": [{"type": "Canvas"},
        {"type": "RateUs", "fields": {"Submit_Btn": "#submit", "Stars": ["#s1", "#s2", "#s3", "#s4", "#s5"],
          "ratedStar": "ui/star_on", "unratedstar": "ui/star_off", "Emojies": "#face",
          "picEmoj": ["ui/face1", "ui/face2", "ui/face3", "ui/face4", "ui/face5"],
          "star_Panel": "#stars", "feedback_Panel": "#thanks"}}], "children": [
        {"id": "stars", "name": "Stars", "children": [
          {"id": "s1", "name": "S1", "components": [{"type": "Image"}]},
          {"id": "s2", "name": "S2", "components": [{"type": "Image"}]},
          {"id": "s3", "name": "S3", "components": [{"type": "Image"}]},
          {"id": "s4", "name": "S4", "components": [{"type": "Image"}]},
          {"id": "s5", "name": "S5", "components": [{"type": "Image"}]},
          {"id": "submit", "name": "Submit", "components": [{"type": "Image"}, {"type": "Button", "fields": {"interactable": false}}]},
          {"id": "face", "name": "Face", "active": false, "components": [{"type": "Image"}]}]},
        {"id": "thanks", "name": "Thanks", "active": false}]},
      {"id": "startView", "name": "StartView", "components": [{"type": "Image"}, {"type": "CanvasGroup"}]}
    ],
    "templates": {"Wreck": {"id": "wreck", "name": "Wreck"}}})";
}

class LevelFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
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
        for (const char* other : {"Loading", "SplashScene", "LevelSelector"})
            runtime.scenes().addSceneText(other, std::string(R"({"name": ")") + other + R"("})");
    }

    void TearDown() override {
        runtime.unloadAll();
        video.reset();
        sdk.reset();
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    // Loads the level scene and runs its first frame (the scene start).
    void startLevel(int mode = 0, int saved = 0) {
        state::write(state::kSelectedMode, mode);
        state::write(state::savedLevelKey(mode), saved);
        ASSERT_TRUE(runtime.scenes().loadNow("MainScene"));
        runtime.frame();
        ASSERT_NE(GameManager::Instance, nullptr);
    }
    // Through the countdown to driving.
    void startDriving(int mode = 0, int saved = 0) {
        startLevel(mode, saved);
        seconds(3.6);
        ASSERT_TRUE(gm().timerStart);
    }
    void seconds(double s) { runtime.runFrames(static_cast<int>(std::lround(s * 60))); }

    GameManager& gm() { return *GameManager::Instance; }
    platform::SceneObject& obj(const char* path) {
        platform::SceneObject* o = runtime.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const char* path) {
        platform::SceneObject* o = runtime.find(path);
        return o && o->activeInHierarchy();
    }
    platform::SceneObject& car() { return *gm().LevelCar; }
    platform::Collider& colliderOf(platform::SceneObject& o) {
        return *o.getComponent<platform::physics::BoxCollider>();
    }
    platform::SceneObject& zoneChild(const std::string& rest) {
        return obj(("Levels/Mode" + std::to_string(gm().Mode) + "/Zone" +
                    std::to_string(gm().Level[static_cast<size_t>(gm().Mode)]) + "/" + rest)
                       .c_str());
    }
    std::string text(const char* path) { return obj(path).getComponent<platform::ui::Text>()->text; }
    bool hasEvent(const std::string& name) {
        for (const auto& e : analytics.events())
            if (e.name == name) return true;
        return false;
    }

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
