// Event delivery: every completion waits for a later frame and runs on the main thread; a
// receiver that went away in between hears nothing.

#include <atomic>
#include <functional>
#include <thread>

#include "AdsFixture.h"
#include "platform/runtime/Ref.h"

namespace adstest {
namespace {

// Checks when queued events are delivered, on which thread and to whom. The parameterized part
// starts one operation for each Case, hands it a completion that counts its runs, and steps frames
// to see that it runs once, after the call has returned. The remaining tests queue work from
// inside a delivery, from a component's update and from a worker thread, and then vary the latency
// settings. The last ones destroy a receiver or an ad while its events are still to come;
// receivers wrap their callbacks in guarded, which skips the call once the component is gone.
struct Case {
    const char* name;
    // Returns whatever must stay alive until the event arrives.
    std::function<std::shared_ptr<void>(AdSdk&, std::function<void()>)> call;
};

class DeliveryTest : public AdsFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(DeliveryTest, CompletesOnceInTheNextFrameNeverInsideTheCall) {
    int calls = 0;
    std::thread::id on;
    // The result is held to the end of the test because a banner's completion is subscribed on the
    // banner itself. The other cases return null and need no owner here.
    auto keep = GetParam().call(sdk, [&] {
        ++calls;
        on = std::this_thread::get_id();
    });
    EXPECT_EQ(calls, 0) << "ran inside the call";
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(on, std::this_thread::get_id());
    // Three idle frames give a completion that was left in the queue the chance to run again.
    frames(3);
    EXPECT_EQ(calls, 1) << "ran more than once";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DeliveryTest,
    ::testing::Values(Case{"initialize",
                           [](AdSdk& s, auto done) -> std::shared_ptr<void> {
                               s.initialize([done](auto&) { done(); });
                               return nullptr;
                           }},
                      Case{"runInNextFrame",
                           [](AdSdk& s, auto done) -> std::shared_ptr<void> {
                               s.runInNextFrame(done);
                               return nullptr;
                           }},
                      Case{"appState",
                           [](AdSdk& s, auto done) -> std::shared_ptr<void> {
                               // The handler runs once for each change, so a single notify gives
                               // the single call the test expects. It must subscribe before the
                               // change is announced.
                               s.subscribeAppState([done](AppState) { done(); });
                               s.notifyAppState(AppState::Background);
                               return nullptr;
                           }},
                      Case{"consentUpdate",
                           [](AdSdk& s, auto done) -> std::shared_ptr<void> {
                               s.consent().requestConsentInfoUpdate({}, [done](auto) { done(); });
                               return nullptr;
                           }},
                      Case{"interstitialLoad",
                           [](AdSdk&, auto done) -> std::shared_ptr<void> {
                               // load is static and is not handed the sdk, which is why this case
                               // leaves that parameter unnamed.
                               InterstitialAd::load("unit", {}, [done](auto, auto) { done(); });
                               return nullptr;
                           }},
                      Case{"rewardedLoad",
                           [](AdSdk&, auto done) -> std::shared_ptr<void> {
                               RewardedInterstitialAd::load("unit", {},
                                                            [done](auto, auto) { done(); });
                               return nullptr;
                           }},
                      Case{"appOpenLoad",
                           [](AdSdk&, auto done) -> std::shared_ptr<void> {
                               AppOpenAd::load("unit", {}, [done](auto, auto) { done(); });
                               return nullptr;
                           }},
                      Case{"bannerLoad",
                           [](AdSdk& s, auto done) -> std::shared_ptr<void> {
                               // Subscribing comes before load so that the handler is in place
                               // when the event arrives, and the banner is returned so that it
                               // outlives this lambda.
                               auto banner = s.createBanner("unit", AdSize::standardBanner());
                               banner->subscribeLoaded([done] { done(); });
                               banner->load({});
                               return banner;
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, EventsQueuedDuringADeliveryWaitForTheFrameAfter) {
    int second = 0;
    // The outer event runs in the first frame and queues the inner one. A delivery that kept going
    // until the queue was empty would run both at once, and an event that requeues itself would
    // then never let the frame end.
    sdk.runInNextFrame([&] { sdk.runInNextFrame([&] { ++second; }); });
    frames(1);
    EXPECT_EQ(second, 0);
    frames(1);
    EXPECT_EQ(second, 1);
}

// The game queues from its own updates, which run before the ad system's in the same frame.
class Poster : public Component {
public:
    // Zero in postedIn means nothing has been posted yet, and it also keeps onUpdate from posting
    // again in later frames.
    uint64_t postedIn = 0, ranIn = 0;
    void onUpdate() override {
        if (postedIn) return;
        postedIn = Time::get().frameCount();
        AdSdk::current().runInNextFrame(
            guarded(this, [](Poster& p) { p.ranIn = Time::get().frameCount(); }));
    }
};

TEST_F(AdsFixture, AnEventQueuedDuringAFrameRunsInALaterFrame) {
    auto& poster = runtime.createObject("Poster").addComponent<Poster>();
    frames(3);
    ASSERT_NE(poster.postedIn, 0u);
    // The update runs before the delivery of the same frame, so without the wait both numbers
    // would be equal. An event posted in frame 1, for example, must run in frame 2.
    EXPECT_EQ(poster.ranIn, poster.postedIn + 1);
}

TEST_F(AdsFixture, LatencyHoldsLoadsButNotOtherEvents) {
    // At 60 steps a second the checks fall after 1, 25 and 34 frames, which is about 0.02, 0.42
    // and 0.57 seconds, so the load is looked at on both sides of the 0.5 limit.
    sdk.settings().latencySeconds = 0.5;
    bool loaded = false, ran = false;
    InterstitialAd::load("unit", {}, [&](auto ad, auto) { loaded = ad != nullptr; });
    sdk.runInNextFrame([&] { ran = true; });
    frames(1);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(loaded);
    seconds(0.4);
    EXPECT_FALSE(loaded);
    seconds(0.15);
    EXPECT_TRUE(loaded);

    sdk.settings().latencySeconds = 0;
    // Unlike latencySeconds, this setting also holds plain events: with 3 the event is still
    // waiting after two frames and runs in the third.
    sdk.settings().latencyFrames = 3;
    ran = false;
    sdk.runInNextFrame([&] { ran = true; });
    frames(2);
    EXPECT_FALSE(ran);
    frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(AdsFixture, RunInNextFrameFromAWorkerRunsOnTheMainThread) {
    std::thread::id ranOn;
    std::thread worker([&] { sdk.runInNextFrame([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the event is queued before the frame starts. A default thread id
    // matches no running thread, so the comparison also fails if the event never ran.
    worker.join();
    frames(1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsFixture, AppStateHandlersHearEachChangeUntilUnsubscribed) {
    std::vector<AppState> heard;
    const int id = sdk.subscribeAppState([&](AppState s) { heard.push_back(s); });
    sdk.notifyAppState(AppState::Background);
    sdk.notifyAppState(AppState::Foreground);
    frames(1);
    // Both changes were queued before the frame, so one frame delivers them together and in the
    // order they were announced.
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    sdk.unsubscribeAppState(id);
    sdk.notifyAppState(AppState::Background);
    frames(1);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(sdk.calls().count("appState.subscribe"), 1);
    EXPECT_EQ(sdk.calls().count("appState.unsubscribe"), 1);
}

// A component the way the game writes its ad receivers: callbacks guarded by a weak handle.
class Receiver : public Component {
public:
    // Static, so the tally can still be read after the receivers are destroyed. It also carries
    // over between tests, so a test has to set it to zero first.
    static inline int heard = 0;
    std::shared_ptr<RewardedInterstitialAd> ad;
    std::vector<int> payload = std::vector<int>(64, 7);  // memory ASan watches

    // Reads payload through this, so a call on a destroyed receiver touches freed memory besides
    // adding 7 to the tally.
    void onLoaded(std::shared_ptr<RewardedInterstitialAd> loaded, std::optional<AdError>) {
        ad = std::move(loaded);
        heard += payload[3];
    }
    void onClosed() { heard += payload[5]; }
};

TEST_F(AdsFixture, ACallbackWhoseReceiverWasDestroyedDoesNothing) {
    Receiver::heard = 0;
    SceneObject& o = runtime.createObject("Receiver");
    auto* r = &o.addComponent<Receiver>();
    RewardedInterstitialAd::load("unit", {}, guarded(r, &Receiver::onLoaded));
    // The receiver goes while its load is still queued. The load completes in the frames below,
    // and guarded has to drop the call.
    runtime.destroy(o);
    frames(2);
    EXPECT_EQ(Receiver::heard, 0);

    // Now a receiver that holds a shown ad and goes with a scene change before the close.
    SceneObject& o2 = runtime.createObject("Receiver2");
    auto* r2 = &o2.addComponent<Receiver>();
    RewardedInterstitialAd::load("unit", {}, guarded(r2, &Receiver::onLoaded));
    frames(1);
    ASSERT_TRUE(r2->ad);
    r2->ad->subscribeClosed(guarded(r2, &Receiver::onClosed));
    // The reward adds 1000 and the load and close add 7 each, so the final tally tells which
    // callback got through.
    r2->ad->show(guarded(r2, [](Receiver& self, const Reward&) { self.heard += 1000; }));
    auto held = r2->ad;  // the overlay keeps it anyway; this only lets the test look at it
    runtime.destroy(o2);
    frames(1);
    // Six seconds are 360 frames. The close button must accept a click by then, or the assertion
    // below stops the test.
    seconds(6);
    ASSERT_TRUE(click("AdOverlay/RewardedInterstitial/Close").ok());
    frames(2);
    // The 7 comes from the load that arrived before the scene object was destroyed. A close that
    // got through would make it 14, and a reward 1007.
    EXPECT_EQ(Receiver::heard, 7) << "only the first load reached a live receiver";
    EXPECT_FALSE(held->isShowing());
}

TEST_F(AdsFixture, ADestroyedAdIsSilencedAndTakesItsPanelDown) {
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
    frames(1);
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->subscribeClosed([&] { ++closed; });
    ad->show();
    ASSERT_TRUE(active("AdOverlay/Interstitial"));
    ad->destroy();
    frames(2);
    // Looking for no object at all is stricter than looking for an inactive one: the panel must be
    // removed, not just hidden.
    EXPECT_EQ(find("AdOverlay/Interstitial"), nullptr);
    EXPECT_FALSE(ad->canShowAd());
    // Taking the ad down with destroy is not a close by the viewer, so the closed handler stays
    // silent even though the ad was on screen.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sdk.calls().count("interstitial.destroy", "unit"), 1);
}

}  // namespace
}  // namespace adstest
