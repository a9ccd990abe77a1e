// With an ad service missing, the game still runs every path that asks for one: the idle
// stand-ins answer "not available" through the usual callbacks, and nothing reaches the screen.
#include "AdServiceFixture.h"

#include <string>
#include <vector>

namespace game {
namespace {

enum class Path { StartUp, RewardedVideo, NonRewardedVideo, Interstitial, PrivacyOptions };

struct AbsentCase {
    const char* name;
    bool adSdk;
    bool videoNetwork;
    Path path;
};

const AbsentCase kAbsentCases[] = {
    {"NoAdSdk_StartUp", false, false, Path::StartUp},
    {"NoAdSdk_RewardedVideo", false, false, Path::RewardedVideo},
    {"NoAdSdk_NonRewardedVideo", false, false, Path::NonRewardedVideo},
    {"NoAdSdk_Interstitial", false, false, Path::Interstitial},
    {"NoAdSdk_PrivacyOptions", false, false, Path::PrivacyOptions},
    {"NoVideoNetwork_StartUp", true, false, Path::StartUp},
    {"NoVideoNetwork_NonRewardedVideo", true, false, Path::NonRewardedVideo},
    {"NoVideoNetwork_Interstitial", true, false, Path::Interstitial},
};

void PrintTo(const AbsentCase& c, std::ostream* os) {
    *os << c.name;
}

// Asks for a rewarded video as a screen of the game does, and remembers the branch taken.
class VideoAsker : public platform::Component {
public:
    std::vector<std::string> outcomes;
    void ask() {
        WatchVideo::WatchRewardedVideo(this, &VideoAsker::watched, &VideoAsker::notWatched);
    }
    void watched() { outcomes.push_back("watched"); }
    void notWatched() { outcomes.push_back("not watched"); }
};

class AbsentService : public AdServiceFixture, public ::testing::WithParamInterface<AbsentCase> {
protected:
    // Like start(), with only the services the case has.
    void startWithout(const AbsentCase& c) {
        // A live SDK fills no full-screen ad here, so an interstitial falls back to the video.
        settings.interstitialFill = settings.rewardedInterstitialFill = settings.appOpenFill =
            platform::ads::FillRule::never();
        if (c.adSdk) sdk = std::make_unique<platform::ads::AdSdk>(runtime, settings);
        if (c.videoNetwork) video = std::make_unique<platform::ads::VideoNetwork>(*sdk);
        std::string text = kStartScene;
        text.replace(text.find("TEST_MODE"), 9, "false");
        runtime.scenes().addSceneText("Start", text);
        ASSERT_TRUE(runtime.scenes().loadNow("Start"));
        settle();
    }
    // A full-screen ad, a dialog or a banner the player can see.
    bool anyAdOnScreen() {
        platform::SceneObject* overlay = runtime.find("AdOverlay");
        if (!overlay) return false;
        bool seen = false;
        for (const char* panel : {"Interstitial", "RewardedInterstitial", "AppOpen", "Video",
                                  "Consent", "PrivacyOptions"})
            seen = seen || active(("AdOverlay/" + std::string(panel)).c_str());
        if (platform::SceneObject* banners = overlay->find("Banners"))
            for (size_t i = 0; i < banners->childCount(); ++i)
                seen = seen || banners->child(i)->activeInHierarchy();
        return seen;
    }
};

TEST_P(AbsentService, TheGamePathRunsAndTakesItsNotAvailableBranch) {
    const AbsentCase& c = GetParam();
    startWithout(c);
    ASSERT_NE(AdManagement::instance, nullptr);
    // Whatever is missing, start-up goes on to the splash and past the consent screen.
    EXPECT_TRUE(active("Screens/Splash"));
    EXPECT_FALSE(active("Screens/Consent"));

    auto& asker = runtime.createObject("Asker").addComponent<VideoAsker>();
    switch (c.path) {
        case Path::StartUp:
            // Only a live SDK starts; the missing video network never does.
            EXPECT_EQ(ads().isAdInitialized, c.adSdk);
            EXPECT_FALSE(platform::ads::VideoNetwork::current().isInitialized());
            break;
        case Path::RewardedVideo:
            asker.ask();
            EXPECT_EQ(asker.outcomes, std::vector<std::string>{"not watched"})
                << "no video is ever ready: the not-watched action runs at once";
            break;
        case Path::NonRewardedVideo:
            ads().ShowNonRewardedAd();
            break;
        case Path::Interstitial:
            ads().ShowInterstitial();
            ads().ShowInterstitialLoading();
            break;
        case Path::PrivacyOptions:
            runtime.find("AdService")
                ->getComponent<PelionConsentController>()
                ->OpenPrivacyOptions();
            EXPECT_FALSE(ads()._consentController->CanRequestAds());
            break;
    }
    settle();
    EXPECT_FALSE(anyAdOnScreen());
    if (!c.adSdk) EXPECT_EQ(runtime.find("AdOverlay"), nullptr) << "the idle service draws nothing";
    EXPECT_FALSE(runtime.time().held()) << "nothing covers the game";
}

INSTANTIATE_TEST_SUITE_P(Absent, AbsentService, ::testing::ValuesIn(kAbsentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
