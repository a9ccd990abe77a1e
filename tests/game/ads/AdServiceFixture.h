#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/ads/AdManagement.h"
#include "game/ads/Analytics.h"
#include "game/ads/GameLoad.h"
#include "game/ads/PelionConsentController.h"
#include "game/ads/WatchVideo.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/Button.h"

namespace game {

// Reaches the private banner slots, so a test can look at one or empty it.
class AdManagementProbe {
public:
    enum class Banner { Small, Large, Loading };
    static std::shared_ptr<platform::ads::BannerView>& slot(AdManagement& ads, Banner which) {
        return which == Banner::Small   ? ads._bannerViewSmall
               : which == Banner::Large ? ads._bannerViewLarge
                                        : ads._bannerViewLargeLoading;
    }
    static void empty(AdManagement& ads, Banner which) { slot(ads, which).reset(); }
};

// A start-up scene like the game's: the ad service with its consent component on one object,
// GameLoad with a consent screen and a splash screen (both hidden at first). The ad units are
// all distinct, so the call log tells which slot a call came from.
class AdServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* kStartScene = R"({ "name": "Start", "objects": [
      { "id": "ads", "name": "AdService", "components": [
        { "type": "AdManagement",
          "fields": { "enableTestMode": TEST_MODE, "_consentController": "#ads" } },
        { "type": "PelionConsentController" } ] },
      { "name": "Screens", "children": [
        { "name": "Consent", "active": false },
        { "name": "Splash", "active": false } ] },
      { "name": "Boot", "components": [
        { "type": "GameLoad", "fields": {
          "ConsentLoadingScreen": "Screens/Consent", "SplashLoadingScreen": "Screens/Splash" } } ] }
    ]})";

    static void SetUpTestSuite() {
        auto& r = platform::ComponentRegistry::instance();
        r.add<AdManagement>("AdManagement");
        r.add<PelionConsentController>("PelionConsentController");
        r.add<GameLoad>("GameLoad");
    }

    void SetUp() override {
        // What a new process starts with.
        AdManagement::RemoveAdsComplete = false;
        WatchVideo::currentVideoWatchedCallback = nullptr;
        WatchVideo::currentVideoNotWatchedCallback = nullptr;
        Analytics::isSigilReady = false;
        platform::store::PersistentStore::setCurrent(&store);
        // A parameterised test's name holds a '/': as a path it would leave its parent behind.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        settingsDir = std::filesystem::temp_directory_path() /
                      ("dunecrest-ads-" + std::to_string(getpid()) + "-" + test);
        std::filesystem::create_directories(settingsDir);
        writeFile("ad_units.json", R"({
          "smallBannerId": "unit-small", "largeBannerId": "unit-large",
          "loadingBannerId": "unit-loading", "interstitialAdLowId": "unit-low",
          "interstitialAdHighId": "unit-high", "rewardedInterstitialId": "unit-rewarded",
          "appOpenId": "unit-app-open", "nimboAdsId": "game-id",
          "nimboAdsVideoPlacement": "video-placement" })");
        writeFile("links.json", R"({ "RateUs": "https://store.example/dunecrest",
          "MoreGames": "https://store.example/search",
          "PromotedApp": "https://store.example/app/",
          "PrivacyPolicy": "https://dunecrest.example/privacy" })");
        AdManagement::settingsFolder = settingsDir;
        AdManagement::levelRunning = false;
        settings.latencySeconds = 0;
        settings.latencyFrames = 1;
        settings.consentStatusAtStart = platform::ads::ConsentStatus::Obtained;
        settings.viewer = platform::ads::ViewerMode::Manual;
        settings.rewardedCountdown = 1.0;
    }

    void TearDown() override {
        runtime.unloadAll();
        video.reset();
        sdk.reset();
        platform::store::PersistentStore::setCurrent(nullptr);
        std::filesystem::remove_all(settingsDir);
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(settingsDir / name) << text;
    }

    // Makes the SDK and the second network from `settings`, loads the start-up scene and runs
    // its first frame.
    void start(bool testMode = false) {
        sdk = std::make_unique<platform::ads::AdSdk>(runtime, settings);
        video = std::make_unique<platform::ads::VideoNetwork>(*sdk);
        std::string text = kStartScene;
        text.replace(text.find("TEST_MODE"), 9, testMode ? "true" : "false");
        runtime.scenes().addSceneText("Start", text);
        ASSERT_TRUE(runtime.scenes().loadNow("Start"));
        runtime.frame();
    }
    // Starts with consent stored and waits until every ad has loaded.
    void startLoaded(bool testMode = false) {
        start(testMode);
        settle();
        ASSERT_TRUE(ads().isAdInitialized);
    }
    void settle(int frames = 20) { runtime.runFrames(frames); }
    void seconds(double s) { runtime.runFrames(static_cast<int>(s * 60 + 0.5)); }

    AdManagement& ads() { return *AdManagement::instance; }
    platform::ads::AdCallLog& calls() { return sdk->network().calls(); }
    bool active(const char* path) {
        platform::SceneObject* o = runtime.find(path);
        return o && o->activeInHierarchy();
    }
    // Clicks a button of the ad overlay ("Interstitial/Close", "Consent/Consent").
    void clickOverlay(const std::string& path) {
        platform::SceneObject* o = runtime.find("AdOverlay/" + path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<platform::ui::Button>()->click();
    }
    // Waits out a full-screen ad's countdown, until its Close shows, and clicks it.
    void closeWhenAllowed(const std::string& panel) {
        const std::string close = "AdOverlay/" + panel + "/Close";
        for (int i = 0; i < 60 * 30 && !active(close.c_str()); ++i) runtime.frame();
        ASSERT_TRUE(active(close.c_str())) << close << " never showed";
        clickOverlay(panel + "/Close");
    }
    // Everything that asks a network for something: what must wait for consent.
    int adRequests() {
        int n = 0;
        for (const char* c :
             {"initialize", "banner.create", "banner.load", "interstitial.load",
              "rewardedInterstitial.load", "appOpen.load", "video.initialize", "video.load"})
            n += calls().count(c);
        return n;
    }

    platform::Runtime runtime;
    platform::os::FakeOs os;
    platform::store::MemoryStore store;
    platform::ads::AdNetworkSettings settings;
    std::unique_ptr<platform::ads::AdSdk> sdk;
    std::unique_ptr<platform::ads::VideoNetwork> video;
    std::filesystem::path settingsDir;
};

}  // namespace game
