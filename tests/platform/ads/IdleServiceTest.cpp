// With no ad service made, AdSdk::current() and VideoNetwork::current() are idle ones: every
// request fails through its own callback, at once, and nothing is drawn or held.

#include <functional>

#include "AdsFixture.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"

namespace adstest {
namespace {

// One listener for the three video interfaces that keeps the latest outcome as a word. Clicks and
// completions are left empty because these cases expect the show to fail before either could
// happen.
struct VideoHeard : VideoInitializationListener, VideoLoadListener, VideoShowListener {
    // Each recorded call overwrites the last, and an empty string means that no callback came.
    std::string heard;
    void onInitializationComplete() override { heard = "started"; }
    void onInitializationFailed(VideoInitializationError, const std::string&) override {
        heard = "start failed";
    }
    void onVideoLoaded(const std::string&) override { heard = "loaded"; }
    void onVideoFailedToLoad(const std::string&, VideoLoadError, const std::string&) override {
        heard = "load failed";
    }
    void onVideoShowStart(const std::string&) override { heard = "shown"; }
    void onVideoShowClick(const std::string&) override {}
    void onVideoShowComplete(const std::string&, VideoCompletionState) override {}
    void onVideoShowFailure(const std::string&, VideoShowError, const std::string&) override {
        heard = "show failed";
    }
};

// A request to the idle service paired with the word its callback should leave behind.
struct IdleCase {
    const char* name;
    std::function<std::string()> request;  // what its callback heard before it returned
    const char* heard;
};

// Reduces the optional error to a word. An empty optional means success, so "ok" in these cases
// would be a failure of the test.
std::string errorOrOk(const std::optional<AdError>& e) {
    return e ? "error" : "ok";
}

// Each request returns a local string that its callback fills by reference. No frame is run, so a
// callback that came late would leave the string empty and the comparison would fail.
const IdleCase kIdleCases[] = {
    {"Initialize",
     [] {
         std::string heard;
         // Initialisation has no error argument; the failure shows as a status that is not
         // complete.
         AdSdk::current().initialize([&](const InitializationStatus& s) {
             heard = s.complete ? "complete" : "not complete";
         });
         return heard;
     },
     "not complete"},
    {"InterstitialLoad",
     [] {
         std::string heard;
         InterstitialAd::load("unit", AdRequest{},
                              [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
                                  // Tells three results apart: an ad, an error, or neither, which
                                  // would read "ok" and so not match.
                                  heard = ad ? "ad" : errorOrOk(e);
                              });
         return heard;
     },
     "error"},
    {"BannerLoad",
     [] {
         std::string heard;
         auto banner = AdSdk::current().createBanner("unit", AdSize::standardBanner());
         // Both handlers must be in place before load(), because the idle service reports the
         // failure inside that call.
         banner->subscribeLoaded([&] { heard = "loaded"; });
         banner->subscribeLoadFailed([&](const AdError&) { heard = "error"; });
         banner->load(AdRequest{});
         banner->show();
         // Showing a banner whose load failed must not make it visible. If it did, the result
         // would be "error, visible" and not match.
         return heard + (banner->isVisible() ? ", visible" : "");
     },
     "error"},
    {"ConsentUpdate",
     [] {
         std::string heard;
         AdSdk::current().consent().requestConsentInfoUpdate(
             {}, [&](std::optional<AdError> e) { heard = errorOrOk(e); });
         return heard;
     },
     "error"},
    {"ConsentForm",
     [] {
         std::string heard;
         AdSdk::current().consent().showPrivacyOptionsForm(
             [&](std::optional<AdError> e) { heard = errorOrOk(e); });
         return heard;
     },
     "error"},
    {"VideoStart",
     [] {
         // The listener lives on the stack of this request, which works because the answer arrives
         // before initialize() returns. The cast picks which of its three interfaces is passed.
         VideoHeard h;
         VideoNetwork::current().initialize("game", false,
                                            static_cast<VideoInitializationListener*>(&h));
         return h.heard;
     },
     "start failed"},
    {"VideoLoad",
     [] {
         VideoHeard h;
         VideoNetwork::current().load("placement", static_cast<VideoLoadListener*>(&h));
         return h.heard;
     },
     "load failed"},
    {"VideoShow",
     [] {
         VideoHeard h;
         VideoNetwork::current().show("placement", static_cast<VideoShowListener*>(&h));
         return h.heard;
     },
     "show failed"},
};

// Built on the plain test class and not on AdsFixture, whose own SDK would be live and take the
// place of the idle one.
class IdleAdService : public ::testing::TestWithParam<IdleCase> {};

// Makes one request, then checks that it left no trace: still not initialised even after the
// Initialize case, no consent to request ads, no overlay and an empty call log.
TEST_P(IdleAdService, FailsThroughItsCallbackAtOnce) {
    EXPECT_EQ(GetParam().request(), GetParam().heard);
    AdSdk& idle = AdSdk::current();
    EXPECT_FALSE(idle.isInitialized());
    EXPECT_FALSE(idle.consent().canRequestAds());
    EXPECT_FALSE(VideoNetwork::current().isSupported());
    EXPECT_EQ(idle.network().overlay(), nullptr) << "the idle service draws nothing";
    EXPECT_TRUE(idle.calls().all().empty()) << "and keeps no call log that would only grow";
}

INSTANTIATE_TEST_SUITE_P(Requests, IdleAdService, ::testing::ValuesIn(kIdleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A live service takes over from the idle one and gives the role back when it goes.
TEST(IdleAdServiceRole, StandsInOnlyWhileNoServiceLives) {
    // Taken by reference before a live service exists, so that the addresses can be compared at
    // the end. The idle object must be the same one before and after, not a new one made on
    // return.
    AdSdk& idle = AdSdk::current();
    VideoNetwork& idleVideo = VideoNetwork::current();
    {
        // Locals are destroyed in reverse order, so the video network goes before the SDK it was
        // built on, and the SDK before its runtime.
        Runtime rt;
        AdSdk live(rt);
        VideoNetwork video(live);
        EXPECT_EQ(&AdSdk::current(), &live);
        EXPECT_EQ(&VideoNetwork::current(), &video);
    }
    // Both live objects are gone here, and each role must have gone back to its own idle object.
    EXPECT_EQ(&AdSdk::current(), &idle);
    EXPECT_EQ(&VideoNetwork::current(), &idleVideo);
}

}  // namespace
}  // namespace adstest
