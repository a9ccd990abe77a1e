/*
 * Runs the public operations of AdManagement against a simulated ad SDK and video network, and
 * judges them by the recorded calls: which call was made, for which ad unit and how often. The
 * tests usually start the service with its ads loaded, change one condition such as an empty slot,
 * a lost connection or a later clock, and then call an operation. Several clear the record first,
 * so that calls made during start-up are not counted. Whatever is read at start, such as settings
 * files and the RemoveAds value, has to be in place before the start call.
 */
#include "AdServiceFixture.h"

#include <functional>
#include <vector>

#include "platform/runtime/Log.h"

namespace game {
namespace {

using platform::ads::AppState;
using platform::os::Reachability;
using Banner = AdManagementProbe::Banner;

using AdOperationsTest = AdServiceFixture;

// --- interstitials ---

struct InterstitialCase {
    const char* name;
    // A pointer to member, so that one test body can call whichever operation the case names.
    void (AdManagement::*op)();
    // The unit expected on screen when both the high and the low interstitial are ready.
    const char* shownUnit;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Failure messages then show the case name and not the raw bytes of the struct.
void PrintTo(const InterstitialCase& c, std::ostream* os) {
    *os << c.name;
}

class InterstitialChoiceTest : public AdServiceFixture,
                               public ::testing::WithParamInterface<InterstitialCase> {};

// The total of one and the count of one for the expected unit together rule out a second
// interstitial from the other slot. The cases differ in preference: ShowInterstitialLoading starts
// with the low unit, the others with the high one.
TEST_P(InterstitialChoiceTest, ShowsTheFirstChoiceWhenBothAreLoaded) {
    startLoaded();
    (ads().*GetParam().op)();
    EXPECT_EQ(calls().count("interstitial.show"), 1);
    EXPECT_EQ(calls().count("interstitial.show", GetParam().shownUnit), 1);
    EXPECT_EQ(calls().count("video.show"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, InterstitialChoiceTest,
    ::testing::Values(InterstitialCase{"ShowInterstitial", &AdManagement::ShowInterstitial,
                                       "unit-high"},
                      InterstitialCase{"Add1", &AdManagement::Add1, "unit-high"},
                      InterstitialCase{"ShowInterstitialLoading",
                                       &AdManagement::ShowInterstitialLoading, "unit-low"}),
    [](const auto& info) { return std::string(info.param.name); });

// A closed interstitial leaves its slot empty while it reloads, so the next call falls
// through: high, then low, then the second network, then high again once reloaded.
TEST_F(AdOperationsTest, InterstitialFallsThroughWhileClosedAdsReload) {
    // The start-up loads have to finish before the latency is raised below, or the first show
    // would find its slot empty.
    startLoaded();
    // Reloads from here on outlast the next ad's countdown (3 s), so the closed slot is still
    // empty when the next call comes.
    sdk->settings().latencySeconds = 4.0;

    ads().ShowInterstitial();
    EXPECT_EQ(calls().count("interstitial.show", "unit-high"), 1);
    closeWhenAllowed("Interstitial");
    settle(3);
    // One load came from start-up and one from closing the ad, so the reload has been asked for,
    // though it is not finished.
    EXPECT_EQ(calls().count("interstitial.load", "unit-high"), 2);

    ads().ShowInterstitial();
    EXPECT_EQ(calls().count("interstitial.show", "unit-high"), 1);
    EXPECT_EQ(calls().count("interstitial.show", "unit-low"), 1);
    closeWhenAllowed("Interstitial");
    settle(3);

    // Both interstitial slots are now waiting for their reloads. The total stays at two, one for
    // each unit, and the video network takes the call.
    ads().ShowInterstitial();
    EXPECT_EQ(calls().count("interstitial.show"), 2);
    EXPECT_EQ(calls().count("video.show", "video-placement"), 1);
    settle(3);
    closeWhenAllowed("Video");

    // The high slot's reload began before the low ad's countdown. That countdown and these three
    // seconds together exceed the four seconds of latency, so the high unit is ready and is chosen
    // first again.
    seconds(3);
    ads().ShowInterstitial();
    EXPECT_EQ(calls().count("interstitial.show", "unit-high"), 2);
}

// --- banners ---

struct BannerCase {
    const char* name;
    void (AdManagement::*op)();
    // The slot taken away before the operation runs, leaving it one banner to work on.
    Banner emptied;
    std::vector<std::pair<const char*, const char*>> expected;  // call, ad unit
};

// These operations swap two banners: one is hidden and the other shown. ShowSettingBanner, for
// instance, hides the small banner and shows the large one, so with the small slot empty only
// "banner.show unit-large" remains, and with the large slot empty only "banner.hide unit-small".
const BannerCase kBannerCases[] = {
    {"ShowSettingNoSmall",
     &AdManagement::ShowSettingBanner,
     Banner::Small,
     {{"banner.show", "unit-large"}}},
    {"ShowSettingNoLarge",
     &AdManagement::ShowSettingBanner,
     Banner::Large,
     {{"banner.hide", "unit-small"}}},
    {"HideSettingNoLarge",
     &AdManagement::HideSettingBanner,
     Banner::Large,
     {{"banner.show", "unit-small"}}},
    {"HideSettingNoSmall",
     &AdManagement::HideSettingBanner,
     Banner::Small,
     {{"banner.hide", "unit-large"}}},
    {"ShowLoadingNoSmall",
     &AdManagement::ShowLoadingBanner,
     Banner::Small,
     {{"banner.show", "unit-loading"}}},
    {"HideLoadingNoLoading",
     &AdManagement::HideLoadingBanner,
     Banner::Loading,
     {{"banner.show", "unit-small"}}},
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoStepBannerTest : public AdServiceFixture,
                          public ::testing::WithParamInterface<BannerCase> {};

TEST_P(TwoStepBannerTest, AnEmptySlotSkipsItsStepOnly) {
    startLoaded();
    // The slot is emptied before the record is cleared, so the record holds nothing but what the
    // operation itself does.
    AdManagementProbe::empty(ads(), GetParam().emptied);
    calls().clear();
    (ads().*GetParam().op)();
    // The sizes must match before the loop indexes both lists. This also catches a surplus call,
    // which the loop alone would miss.
    ASSERT_EQ(calls().all().size(), GetParam().expected.size());
    for (size_t i = 0; i < GetParam().expected.size(); ++i) {
        EXPECT_EQ(calls().all()[i].call, GetParam().expected[i].first);
        EXPECT_EQ(calls().all()[i].adUnit, GetParam().expected[i].second);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, TwoStepBannerTest, ::testing::ValuesIn(kBannerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdOperationsTest, BannersAreMadeHiddenAtTheirSizesAndShownOnRequest) {
    startLoaded();
    struct Expected {
        Banner which;
        platform::ads::AdSize size;
    };
    for (auto [which, size] :
         {Expected{Banner::Small, platform::ads::AdSize::standardBanner()},
          Expected{Banner::Large, platform::ads::AdSize::mediumRectangle()},
          Expected{Banner::Loading, platform::ads::AdSize::mediumRectangle()}}) {
        // Being loaded and being visible are separate states: after start-up each banner has its
        // ad but waits for a show call.
        auto& banner = AdManagementProbe::slot(ads(), which);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->size(), size);
        EXPECT_EQ(banner->position(), platform::ads::AdPosition::TopRight);
        EXPECT_TRUE(banner->isLoaded());
        EXPECT_FALSE(banner->isVisible());
    }
    // All banners share the top right corner, so opening the settings has to hide the small banner
    // that was just shown as well as show the large one.
    ads().ShowSmallBanner();
    ads().ShowSettingBanner();
    EXPECT_FALSE(AdManagementProbe::slot(ads(), Banner::Small)->isVisible());
    EXPECT_TRUE(AdManagementProbe::slot(ads(), Banner::Large)->isVisible());
}

TEST_F(AdOperationsTest, OfflineHideCallsStillHideButShowCallsDoNothing) {
    startLoaded();
    // The connection goes only after everything has loaded, so it is the offline check that stops
    // the show calls and not an empty slot.
    os.setReachability(Reachability::NotReachable);
    calls().clear();
    ads().ShowSettingBanner();
    ads().ShowSmallBanner();
    ads().ShowSuccessBanner();
    ads().ShowLoadingBanner();
    ads().ShowInterstitial();
    EXPECT_TRUE(calls().all().empty());

    // Hiding the settings banner still does both of its steps offline, including showing the small
    // banner again. A connection check added to this operation would leave the large banner on
    // screen.
    ads().HideSettingBanner();
    ASSERT_EQ(calls().all().size(), 2u);
    EXPECT_EQ(calls().all()[0].call + " " + calls().all()[0].adUnit, "banner.hide unit-large");
    EXPECT_EQ(calls().all()[1].call + " " + calls().all()[1].adUnit, "banner.show unit-small");
}

TEST_F(AdOperationsTest, HideAdsDestroysTheBannersForGood) {
    startLoaded();
    ads().HideAds();
    EXPECT_EQ(calls().count("banner.destroy"), 3);
    calls().clear();
    ads().ShowSmallBanner();
    ads().ShowSettingBanner();
    // Gives a delayed recreation time to happen before the counts are read. The show calls must
    // neither reach a destroyed banner nor make a new one.
    settle();
    EXPECT_EQ(calls().count("banner.show"), 0);
    EXPECT_EQ(calls().count("banner.create"), 0);
}

TEST_F(AdOperationsTest, RemoveAdsAtStartShowsNothingAllRun) {
    // The purchase is stored before the start because the service reads it there.
    store.setInt("RemoveAds", 1);
    start();
    settle();
    store.setInt("RemoveAds", 0);  // read once, at start
    // One operation for each kind of ad: banner, interstitial, app-open and rewarded interstitial.
    // With the value in the store already back at 0, a fresh read in any of them would let a
    // request through.
    for (auto op : {&AdManagement::ShowSettingBanner, &AdManagement::ShowInterstitial,
                    &AdManagement::ShowAppOpenAd, &AdManagement::ShowRewardedInterstitialAd})
        (ads().*op)();
    settle();
    EXPECT_EQ(adRequests(), 0);
    EXPECT_TRUE(AdManagement::RemoveAdsComplete);
}

// --- test mode and settings ---

struct UnitsCase {
    bool testMode;
    // This and the interstitial unit are compared in test mode only, where all slots of a kind
    // share one test unit. The configured units differ from slot to slot and are listed in the
    // test body.
    const char* banner;
    const char* interstitial;
    const char* rewarded;
    const char* appOpen;
};

void PrintTo(const UnitsCase& c, std::ostream* os) {
    *os << (c.testMode ? "test mode" : "configured");
}

class AdUnitsTest : public AdServiceFixture, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(AdUnitsTest, LoadsUseTheConfiguredOrTheTestUnits) {
    const UnitsCase& c = GetParam();
    startLoaded(c.testMode);
    if (c.testMode) {
        // Three banner slots and two interstitial slots, all using the same test unit of their
        // kind.
        EXPECT_EQ(calls().count("banner.create", c.banner), 3);
        EXPECT_EQ(calls().count("interstitial.load", c.interstitial), 2);
    } else {
        for (const char* unit : {"unit-small", "unit-large", "unit-loading"})
            EXPECT_EQ(calls().count("banner.create", unit), 1) << unit;
        for (const char* unit : {"unit-low", "unit-high"})
            EXPECT_EQ(calls().count("interstitial.load", unit), 1) << unit;
    }
    // These kinds have a single slot each, so one count serves both modes.
    EXPECT_EQ(calls().count("rewardedInterstitial.load", c.rewarded), 1);
    EXPECT_EQ(calls().count("appOpen.load", c.appOpen), 1);
    // The second network keeps its own ids and only takes the test flag.
    EXPECT_EQ(video->gameId(), "game-id");
    EXPECT_EQ(video->testMode(), c.testMode);
    EXPECT_EQ(calls().count("video.load", "video-placement"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AdUnitsTest,
    ::testing::Values(UnitsCase{false, "", "", "unit-rewarded", "unit-app-open"},
                      UnitsCase{true, "test-banner", "test-interstitial",
                                "test-rewarded-interstitial", "test-app-open"}),
    [](const auto& info) { return info.param.testMode ? "TestMode" : "Configured"; });

TEST_F(AdOperationsTest, ShippedSettingsReadCleanlyAndTheirLinksPassTheStorePolicy) {
    // The adjacent string literals are joined by the compiler, so the macro has to expand to a
    // literal. The folder is set before start(), which reads the settings from it.
    AdManagement::settingsFolder = DUNECREST_DATA_DIR "/settings";
    // The links of the shipped settings use this scheme for the store, and a link is opened only
    // if the policy allows it.
    ASSERT_TRUE(os.linkPolicy().setStoreScheme("dunecrest-store"));
    platform::LogCapture log;
    start();
    EXPECT_EQ(log.count(platform::LogLevel::Warning) + log.count(platform::LogLevel::Error), 0u);
    ads().RateUs();
    ads().MoreGames();
    ads().OpenPrivacyPolicy();
    // Links are recorded in the order of the three calls above, so index 0 is the rating link and
    // index 2 the privacy policy. The assertion guards that indexing.
    ASSERT_EQ(os.links().size(), 3u);
    for (const auto& link : os.links()) EXPECT_TRUE(link.opened) << link.url;
    EXPECT_EQ(os.links()[0].url.rfind("dunecrest-store:", 0), 0u);
    EXPECT_EQ(os.links()[2].url.rfind("https://", 0), 0u);
}

TEST_F(AdOperationsTest, BadSettingsFileNamesFileAndKeyAndKeepsTheGoodKeys) {
    // Two mistakes that give three messages: a number where a string belongs, and a misspelt
    // placement key, which is reported both as unknown and, under its right spelling, as missing.
    writeFile("ad_units.json", R"({ "smallBannerId": 7, "largeBannerId": "unit-large",
      "loadingBannerId": "unit-loading", "interstitialAdLowId": "unit-low",
      "interstitialAdHighId": "unit-high", "rewardedInterstitialId": "unit-rewarded",
      "appOpenId": "unit-app-open", "nimboAdsId": "game-id", "nimboAdsVideoPlacment": "x" })");
    // The capture has to exist before the start, since the file is read and its problems are
    // logged there.
    platform::LogCapture log;
    startLoaded();
    const std::string file = (settingsDir / "ad_units.json").string();
    EXPECT_EQ(log.countContaining(file + ": \"smallBannerId\" must be a string"), 1u);
    EXPECT_EQ(log.countContaining(file + ": missing \"nimboAdsVideoPlacement\""), 1u);
    EXPECT_EQ(log.countContaining(file + ": unknown key \"nimboAdsVideoPlacment\""), 1u);
    // One bad entry must not discard the whole file: the large banner is still made with the id
    // given beside the wrong one.
    EXPECT_EQ(calls().count("banner.create", "unit-large"), 1);
}

// --- the app-open ad ---

struct AppOpenCase {
    const char* name;
    // Added to the simulated system clock in one step, so no frames need to run for those hours.
    int64_t secondsAfterLoad;
    bool shown;
};

void PrintTo(const AppOpenCase& c, std::ostream* os) {
    *os << c.name;
}

class AppOpenTest : public AdServiceFixture, public ::testing::WithParamInterface<AppOpenCase> {};

TEST_P(AppOpenTest, ForegroundShowsTheAppOpenAdOnlyBeforeItExpires) {
    startLoaded();
    os.advanceSeconds(GetParam().secondsAfterLoad);
    // Going to the background must not show the ad; only the return to the foreground may. The
    // check between the two notifications tells them apart.
    sdk->notifyAppState(AppState::Background);
    settle(2);
    EXPECT_EQ(calls().count("appOpen.show"), 0);
    sdk->notifyAppState(AppState::Foreground);
    settle(2);
    EXPECT_EQ(calls().count("appOpen.show", "unit-app-open"), GetParam().shown ? 1 : 0);
}

// The limit is exclusive: at 14399 seconds the ad is still shown, at 14400 it is not. The 26-hour
// case guards against comparing times of day, where a day and two hours would pass for two hours
// and the ad would seem fresh.
INSTANTIATE_TEST_SUITE_P(Expiry, AppOpenTest,
                         ::testing::Values(AppOpenCase{"JustBefore", 4 * 3600 - 1, true},
                                           AppOpenCase{"AtFourHours", 4 * 3600, false},
                                           AppOpenCase{"NextDay", 26 * 3600, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
