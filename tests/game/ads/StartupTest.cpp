#include "AdServiceFixture.h"

#include "platform/runtime/Log.h"

namespace game {
namespace {

using platform::ads::ConsentAnswer;
using platform::ads::ConsentStatus;
using platform::os::Reachability;

struct StartupCase {
    const char* name;
    ConsentStatus atStart;
    bool updateError = false;
    bool formError = false;
    ConsentAnswer answer = ConsentAnswer::Consent;
    bool reachable = true;
    bool removeAds = false;
    // What the player sees and what the service does.
    bool consentScreenShown = false;
    bool initialized = false;
};

const StartupCase kStartupCases[] = {
    {.name = "ReturningUserObtained", .atStart = ConsentStatus::Obtained, .initialized = true},
    {.name = "NotRequired", .atStart = ConsentStatus::NotRequired, .initialized = true},
    {.name = "RequiredThenObtained",
     .atStart = ConsentStatus::NotYetDetermined,
     .consentScreenShown = true,
     .initialized = true},
    {.name = "UpdateErrorNothingStored",
     .atStart = ConsentStatus::NotYetDetermined,
     .updateError = true},
    {.name = "UpdateErrorConsentStored",
     .atStart = ConsentStatus::Obtained,
     .updateError = true,
     .initialized = true},
    {.name = "FormError",
     .atStart = ConsentStatus::Required,
     .formError = true,
     .consentScreenShown = true},
    {.name = "DeclinedForm",
     .atStart = ConsentStatus::Required,
     .answer = ConsentAnswer::Decline,
     .consentScreenShown = true},
    {.name = "Unreachable", .atStart = ConsentStatus::NotYetDetermined, .reachable = false},
    {.name = "RemoveAds", .atStart = ConsentStatus::Obtained, .removeAds = true},
};

void PrintTo(const StartupCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupTest : public AdServiceFixture, public ::testing::WithParamInterface<StartupCase> {};

// Every path reaches the splash screen; the SDK starts at most once, and never before consent
// allows ads, not even when later show calls pass the initialisation gate.
TEST_P(StartupTest, ReachesSplashAndInitialisesOnlyWithConsent) {
    const StartupCase& c = GetParam();
    settings.consentStatusAtStart = c.atStart;
    settings.consentUpdateError = c.updateError;
    settings.consentFormError = c.formError;
    settings.consentAnswer = c.answer;
    settings.viewer = platform::ads::ViewerMode::Auto;
    if (!c.reachable) os.setReachability(Reachability::NotReachable);
    if (c.removeAds) store.setInt("RemoveAds", 1);

    start();
    bool consentScreenSeen = false;
    bool requestedBeforeConsent = false;
    auto watch = [&] {
        consentScreenSeen = consentScreenSeen || active("Screens/Consent");
        if (adRequests() > 0 && !sdk->consent().canRequestAds()) requestedBeforeConsent = true;
    };
    for (int i = 0; i < 30; ++i) {
        watch();
        runtime.frame();
    }
    EXPECT_TRUE(active("Screens/Splash"));
    EXPECT_FALSE(active("Screens/Consent"));
    EXPECT_EQ(consentScreenSeen, c.consentScreenShown);
    EXPECT_EQ(calls().count("consent.update"), c.reachable ? 1 : 0);
    EXPECT_EQ(calls().count("initialize"), c.initialized ? 1 : 0);
    EXPECT_EQ(AdManagement::RemoveAdsComplete, c.removeAds);

    ads().ShowSettingBanner();
    ads().ShowInterstitial();
    for (int i = 0; i < 30; ++i) {
        watch();
        runtime.frame();
    }
    EXPECT_FALSE(requestedBeforeConsent);
    EXPECT_EQ(calls().count("initialize"), c.initialized ? 1 : 0);
    if (!c.initialized) {
        EXPECT_EQ(adRequests(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ConsentPaths, StartupTest, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

using StartupFlowTest = AdServiceFixture;

TEST_F(StartupFlowTest, ReturningUserSeesSplashOnFirstFrameAndUpdateDoesNotInitialiseAgain) {
    settings.latencySeconds = 1.0;  // the update answers well after the first frame
    platform::LogCapture log;
    start();
    EXPECT_TRUE(active("Screens/Splash"));
    EXPECT_TRUE(ads().isAdInitialized);  // from the start, not once the SDK has finished
    EXPECT_EQ(calls().count("initialize"), 1);
    EXPECT_FALSE(log.contains("Ads Initialization complete."));

    seconds(3);
    EXPECT_EQ(calls().count("initialize"), 1);
    EXPECT_EQ(log.countContaining("Ads Initialization complete."), 1u);
    EXPECT_EQ(calls().count("appOpen.load", "unit-app-open"), 1);
    EXPECT_EQ(calls().count("video.load", "video-placement"), 1);
    EXPECT_TRUE(active("Screens/Splash"));
}

// A new player waits for the network once: the dialog is up no later than a tenth of a second
// after the latency, counted from the start-up scene's first frame.
class ConsentDialogDelayTest : public AdServiceFixture,
                               public ::testing::WithParamInterface<double> {};

TEST_P(ConsentDialogDelayTest, DialogShowsWithinTheLatencyAndATenth) {
    settings.consentStatusAtStart = ConsentStatus::NotYetDetermined;
    settings.latencySeconds = GetParam();
    start();
    const double started = runtime.time().unscaledTime();
    while (!active("AdOverlay/Consent") && runtime.time().unscaledTime() - started < 5)
        runtime.frame();
    ASSERT_TRUE(active("AdOverlay/Consent"));
    EXPECT_LE(runtime.time().unscaledTime() - started, GetParam() + 0.1);
    EXPECT_TRUE(active("Screens/Consent"));
}

INSTANTIATE_TEST_SUITE_P(Latencies, ConsentDialogDelayTest, ::testing::Values(0.0, 0.5, 2.0),
                         [](const auto& info) {
                             return "Latency" +
                                    std::to_string(static_cast<int>(info.param * 1000)) + "ms";
                         });

TEST_F(StartupFlowTest, ConsentScreenStaysUpAndNothingLoadsUntilTheFormIsAnswered) {
    settings.consentStatusAtStart = ConsentStatus::NotYetDetermined;
    start();
    settle();
    EXPECT_TRUE(active("Screens/Consent"));
    EXPECT_FALSE(active("Screens/Splash"));
    EXPECT_EQ(adRequests(), 0);

    clickOverlay("Consent/Consent");
    settle();
    EXPECT_FALSE(active("Screens/Consent"));
    EXPECT_TRUE(active("Screens/Splash"));
    EXPECT_TRUE(ads().isAdInitialized);
    EXPECT_GT(calls().count("banner.create"), 0);
}

// Offline at start the service is not initialised; once the network is back, the first show
// call only starts the SDK and a later one shows the banner.
TEST_F(StartupFlowTest, FirstShowCallAfterOfflineStartOnlyInitialises) {
    os.setReachability(Reachability::NotReachable);
    start();
    settle();
    EXPECT_TRUE(active("Screens/Splash"));
    ASSERT_FALSE(ads().isAdInitialized);

    os.setReachability(Reachability::ViaCarrier);
    ads().ShowSettingBanner();
    EXPECT_TRUE(ads().isAdInitialized);
    EXPECT_EQ(calls().count("banner.show"), 0);
    settle();
    ads().ShowSettingBanner();
    EXPECT_EQ(calls().count("banner.show", "unit-large"), 1);
}

// A game started offline never asked for consent. Once the network is back it is asked for,
// but never over a level being played; then the SDK starts and everything preloads.
TEST_F(StartupFlowTest, AfterAnOfflineStartConsentIsGatheredOnceOnlineAndNotOverALevel) {
    settings.consentStatusAtStart = platform::ads::ConsentStatus::NotYetDetermined;
    os.setReachability(Reachability::NotReachable);
    start();
    settle();
    ASSERT_TRUE(active("Screens/Splash"));
    EXPECT_EQ(calls().count("consent.update"), 0);

    AdManagement::levelRunning = true;
    os.setReachability(Reachability::ViaLocalArea);
    settle();
    EXPECT_EQ(calls().count("consent.update"), 0) << "no dialog over a car being driven";
    EXPECT_FALSE(active("AdOverlay/Consent"));

    AdManagement::levelRunning = false;  // the run ended: its end panel is up
    settle();
    EXPECT_EQ(calls().count("consent.update"), 1);
    ASSERT_TRUE(active("AdOverlay/Consent"));
    EXPECT_EQ(adRequests(), 0) << "nothing before the answer";
    clickOverlay("Consent/Consent");
    settle();
    EXPECT_TRUE(ads().isAdInitialized);
    EXPECT_GT(calls().count("banner.create"), 0);
    EXPECT_GT(calls().count("rewardedInterstitial.load"), 0);
    settle();
    EXPECT_EQ(calls().count("consent.update"), 1) << "asked once";
}

// The second launch of a player who declined: no dialog, and no ad request whatever the game
// asks for.
TEST_F(StartupFlowTest, ASecondLaunchAfterADeclineAsksNothingAndRequestsNothing) {
    settings.consentStatusAtStart = platform::ads::ConsentStatus::NotYetDetermined;
    settings.consentFile = settingsDir / "ad_consent.txt";
    writeFile("ad_consent.txt", "declined\n");
    start();
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(active("AdOverlay/Consent"));
        runtime.frame();
    }
    EXPECT_TRUE(active("Screens/Splash"));
    ads().ShowSettingBanner();
    ads().ShowInterstitial();
    settle(30);
    EXPECT_EQ(adRequests(), 0);
    EXPECT_FALSE(ads().isAdInitialized);
}

// Consent withdrawn in the privacy options: the banners on screen go, and a closed ad is not
// loaded again.
TEST_F(StartupFlowTest, WithdrawnConsentHidesTheBannersAndStopsRequests) {
    startLoaded();
    ads().ShowSettingBanner();
    settle();
    ASSERT_TRUE(sdk->network().overlay());
    ads()._consentController->OpenPrivacyOptions();
    settle(2);
    clickOverlay("PrivacyOptions/Decline");
    settle();
    EXPECT_GE(calls().count("banner.hide", "unit-large"), 1);
    const int before = adRequests();
    ads().ShowInterstitial();
    settle(3);
    if (active("AdOverlay/Interstitial")) clickOverlay("Interstitial/Close");
    ads().ShowSettingBanner();
    settle(30);
    EXPECT_EQ(adRequests(), before) << "no load after the withdrawal";
}

// The menus after start-up play their clicks at the stored sound volume: a new player's first
// start stores the defaults, and a returning player's own choices stay.
TEST_F(StartupFlowTest, TheFirstStartStoresTheDefaultSettingsAndLaterStartsKeepThePlayers) {
    start();
    EXPECT_FLOAT_EQ(store.getFloat("SoundValue", -1), 1.0f);
    EXPECT_FLOAT_EQ(store.getFloat("MusicValue", -1), 1.0f);
    EXPECT_EQ(store.getInt("Controls", -1), 1);

    runtime.unloadAll();
    store.setFloat("SoundValue", 0.25f);
    store.setInt("Controls", 2);
    store.setInt("ByDefault", 1);  // what the settings panel marks once it has shown them
    start();
    EXPECT_FLOAT_EQ(store.getFloat("SoundValue", -1), 0.25f);
    EXPECT_EQ(store.getInt("Controls", -1), 2);
}

TEST_F(StartupFlowTest, StartSetsScreenAwakeMainThreadEventsAndSurvivesSceneLoads) {
    start();
    EXPECT_EQ(os.sleepMode(), platform::os::SleepMode::NeverSleep);
    EXPECT_EQ(calls().count("setOption.mainThreadEvents", "true"), 1);
    EXPECT_EQ(calls().count("appState.subscribe"), 1);

    AdManagement* first = AdManagement::instance;
    runtime.scenes().addSceneText("Other", R"({ "name": "Other", "objects": [] })");
    ASSERT_TRUE(runtime.scenes().loadNow("Other"));
    runtime.frame();
    EXPECT_EQ(AdManagement::instance, first);
    EXPECT_EQ(GameLoad::Instance, nullptr);

    // The start-up scene again: its new service removes itself, the first one stays.
    ASSERT_TRUE(runtime.scenes().loadNow("Start"));
    settle();
    EXPECT_EQ(AdManagement::instance, first);
    EXPECT_EQ(calls().count("appState.subscribe"), 1);
    EXPECT_EQ(calls().count("initialize"), 1);
}

// Events already on their way when the service goes (the end of a run) reach nobody.
TEST_F(StartupFlowTest, EventsAfterTheServiceIsDestroyedDoNothing) {
    settings.latencySeconds = 0.5;  // the answers come after the service has been freed
    start();  // initialisation started: its completion and the video network's are queued
    ASSERT_EQ(calls().count("initialize"), 1);
    runtime.destroy(*runtime.find("AdService"));
    sdk->notifyAppState(platform::ads::AppState::Foreground);
    seconds(1.5);
    EXPECT_EQ(AdManagement::instance, nullptr);
    EXPECT_EQ(calls().count("appOpen.load"), 0);
    EXPECT_EQ(calls().count("video.load"), 0);
    EXPECT_EQ(calls().count("appState.unsubscribe"), 1);
}

}  // namespace
}  // namespace game
