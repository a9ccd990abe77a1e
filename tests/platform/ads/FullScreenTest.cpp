// Interstitial, rewarded and app-open ads: load, cover the screen, count down, close, used up.

#include "AdsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace adstest {
namespace {

// Loads one ad of a format and shows it through the common interface.
struct Format {
    const char* name;
    // Its toString() text is the prefix under which the SDK logs calls, so the log is searched for
    // that text plus ".load" and ".show".
    AdFormat format;
    // Name of this format's object directly under "AdOverlay". The tests build paths such as
    // "AdOverlay/AppOpen/Close" from it.
    const char* panel;
    const char* countdown;  // the text right after showing
    double seconds;         // how long it runs
    const char* ended;      // what the countdown says once it has run out
    // Starts a load and passes on the ad alone. The error argument is dropped, so a failed load
    // reaches the caller as a null pointer.
    std::function<void(std::function<void(std::shared_ptr<FullScreenAd>)>)> load;
    // Takes the common base type and casts it down without a check, so it must be given an ad that
    // came from the same entry's load. The reward callback matters to the rewarded entry; the
    // other two ignore it.
    std::function<void(FullScreenAd&, std::function<void(const Reward&)>)> show;
};

// One entry per format, and each test in the suite runs once for each entry. To cover another
// format, add an entry whose load and show agree on the concrete ad class, because the static_cast
// relies on that pairing.
const Format kFormats[] = {
    {"Interstitial", AdFormat::Interstitial, "Interstitial", "Close in 3", 3, "",
     [](auto got) { InterstitialAd::load("unit", {}, [got](auto ad, auto) { got(ad); }); },
     [](FullScreenAd& ad, auto) { static_cast<InterstitialAd&>(ad).show(); }},
    {"AppOpen", AdFormat::AppOpen, "AppOpen", "Close in 3", 3, "",
     [](auto got) { AppOpenAd::load("unit", {}, [got](auto ad, auto) { got(ad); }); },
     [](FullScreenAd& ad, auto) { static_cast<AppOpenAd&>(ad).show(); }},
    {"Rewarded", AdFormat::RewardedInterstitial, "RewardedInterstitial", "Reward in 5", 5,
     "Reward earned",
     [](auto got) { RewardedInterstitialAd::load("unit", {}, [got](auto ad, auto) { got(ad); }); },
     [](FullScreenAd& ad, auto onReward) {
         static_cast<RewardedInterstitialAd&>(ad).show(onReward);
     }},
};

class FullScreenTest : public AdsFixture, public ::testing::WithParamInterface<Format> {
protected:
    // Turns the asynchronous load into a plain return value. The callback writes to a local by
    // reference, so the frame that delivers it has to run before this returns. The result is null
    // if nothing filled, which is why callers assert on it first.
    std::shared_ptr<FullScreenAd> loadOne() {
        std::shared_ptr<FullScreenAd> ad;
        GetParam().load([&](auto a) { ad = a; });
        frames(1);
        return ad;
    }
};

// Walks one ad through its whole life: loaded, showing, counting down, closable, closed, refused.
// The steps depend on each other, since the times add up and the counters carry on to the end.
TEST_P(FullScreenTest, ShowCountdownCloseClosedEventThenUsedUp) {
    const Format& f = GetParam();
    const std::string panel = std::string("AdOverlay/") + f.panel;
    // A game button the ad must cover.
    SceneObject& gameCanvas = runtime.createObject("GameCanvas");
    gameCanvas.addComponent<ui::Canvas>();
    SceneObject& gameButton = gameCanvas.createChild("Play");
    gameButton.addComponent<ui::Image>();
    gameButton.addComponent<ui::Button>();

    auto ad = loadOne();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShowAd());
    int closed = 0, opened = 0;
    ad->subscribeClosed([&] { ++closed; });
    ad->subscribeOpened([&] { ++opened; });
    // The panel is checked straight after this call with no frame in between, so the overlay has
    // to be built inside show() itself.
    f.show(*ad, [](const Reward&) {});
    ASSERT_TRUE(active(panel));
    EXPECT_EQ(text(panel + "/Headline"), "Headline A");
    EXPECT_EQ(sprite(panel + "/Art"), "fixture/full_A");
    EXPECT_EQ(text(panel + "/Visit/Label"), "Go A");
    EXPECT_EQ(text(panel + "/TestAd/Label"), "Test ad");
    EXPECT_EQ(text(panel + "/Countdown"), f.countdown);
    // The ad is used up from the moment it is shown, not from when it closes.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(events.clickObject(gameButton).outcome, ui::ClickReport::Outcome::Covered);

    // As on a phone, Close is not there until the countdown has run out, and a click that
    // reaches it some other way does nothing.
    seconds(1.0);
    EXPECT_NE(text(panel + "/Countdown"), f.countdown) << "the countdown runs";
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(active(panel + "/Close"));
    EXPECT_EQ(click(panel + "/Close").outcome, ui::ClickReport::Outcome::Inactive);
    // Calls the button component directly and so skips the hit test that reported Inactive just
    // above. The early close must be refused by the click handling too, not just by the button
    // being hidden.
    find(panel + "/Close")->getComponent<ui::Button>()->click();
    frames(1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(active(panel));

    // One second has already passed, so this runs the rest plus a small margin: 3 - 1 + 0.1 = 2.1
    // s for a three-second ad, 4.1 s for the five-second rewarded one.
    seconds(f.seconds - 1.0 + 0.1);
    EXPECT_EQ(text(panel + "/Countdown"), f.ended);
    ASSERT_TRUE(active(panel + "/Close"));
    ASSERT_TRUE(click(panel + "/Close").ok());
    // The closed event waits for the next frame, so game code in the handler does not run in the
    // middle of the click that caused it.
    EXPECT_EQ(closed, 0) << "closed inside the click";
    frames(1);
    EXPECT_EQ(closed, 1);
    // The panel object is gone from the scene, not merely inactive: find() would still return an
    // inactive one, as it did for Close earlier.
    EXPECT_EQ(find(panel), nullptr);
    EXPECT_FALSE(ad->canShowAd());

    // A second show is refused with the show-failed event; nothing covers the screen.
    std::optional<AdError> failed;
    ad->subscribeShowFailed([&](const AdError& e) { failed = e; });
    f.show(*ad, [](const Reward&) {});
    EXPECT_EQ(find(panel), nullptr);
    frames(1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code, AdErrorCode::NotReady);
    // The refused show must not raise a second closed event.
    EXPECT_EQ(closed, 1);
    const std::string prefix(toString(f.format));
    EXPECT_EQ(sdk.calls().count(prefix + ".load", "unit"), 1);
    // The log counts requests, not successes: the refused second show is recorded as well, hence
    // two shows for one load.
    EXPECT_EQ(sdk.calls().count(prefix + ".show", "unit"), 2);
}

// The overlay must not belong to the scene being replaced. The new scene has no objects of its
// own, so a panel found afterwards can only be the one that was already up.
TEST_P(FullScreenTest, TheOverlaySurvivesASceneLoad) {
    runtime.scenes().addSceneText("Next", R"({"objects": []})");
    auto ad = loadOne();
    ASSERT_TRUE(ad);
    GetParam().show(*ad, [](const Reward&) {});
    ASSERT_TRUE(runtime.scenes().loadNow("Next"));
    frames(1);
    EXPECT_TRUE(active(std::string("AdOverlay/") + GetParam().panel));
}

TEST_P(FullScreenTest, AShowFailureRaisesTheEventInsteadOfCovering) {
    sdk.settings().showFailure = FillRule::always();
    auto ad = loadOne();
    ASSERT_TRUE(ad);
    int failed = 0, closed = 0;
    ad->subscribeShowFailed([&](const AdError&) { ++failed; });
    ad->subscribeClosed([&] { ++closed; });
    GetParam().show(*ad, [](const Reward&) {});
    // Checked before a frame runs: the failed show leaves the screen free at once, while its event
    // arrives in the next frame.
    EXPECT_FALSE(sdk.network().isShowingFullScreen());
    frames(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(closed, 0);
    // A show that fails this way still uses up the ad, unlike one refused because another ad is on
    // screen.
    EXPECT_FALSE(ad->canShowAd());
}

INSTANTIATE_TEST_SUITE_P(Formats, FullScreenTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class RewardTest : public AdsFixture {
protected:
    // Shows a rewarded ad, lets it run for `watch` seconds, closes it; returns the rewards.
    std::vector<Reward> watchFor(double watch) {
        std::shared_ptr<RewardedInterstitialAd> ad;
        RewardedInterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
        frames(1);
        std::vector<Reward> rewards;
        int closed = 0;
        // The check sits inside the handler so that a repeated closed event fails at the moment it
        // arrives.
        ad->subscribeClosed([&] {
            ++closed;
            EXPECT_EQ(closed, 1);
        });
        ad->show([&](const Reward& r) {
            EXPECT_EQ(closed, 0) << "the reward comes before the close";
            rewards.push_back(r);
        });
        seconds(watch);
        // An automatic viewer may have closed the ad during the wait, so Close is clicked only if
        // something is still showing. For a manual viewer, `watch` must outlast the countdown or
        // the click fails.
        if (sdk.network().isShowingFullScreen()) {
            EXPECT_TRUE(click("AdOverlay/RewardedInterstitial/Close").ok());
        }
        // Lets the pending events arrive while `rewards` and `closed` still exist, since both
        // handlers hold them by reference.
        frames(2);
        EXPECT_EQ(closed, 1);
        return rewards;
    }
};

TEST_F(RewardTest, WatchedToTheEndEarnsTheRewardOnce) {
    sdk.settings().rewardType = "fuel";
    sdk.settings().rewardAmount = 3;
    // The rewarded countdown runs 5 s, so 5.1 s is just past its end.
    auto rewards = watchFor(5.1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "fuel");
    EXPECT_EQ(rewards[0].amount, 3);
}

// A person cannot close it early, but the overlay can go with the end of a run.
TEST_F(RewardTest, EndedEarlyEarnsNothing) {
    std::shared_ptr<RewardedInterstitialAd> ad;
    RewardedInterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
    frames(1);
    int rewards = 0, closed = 0;
    ad->subscribeClosed([&] { ++closed; });
    ad->show([&](const Reward&) { ++rewards; });
    // 4.8 s of the 5 s countdown: close to the end, but the reward is not yet earned.
    seconds(4.8);
    // Destroying the overlay object stands for a close with no click. The ad must still report
    // closed once and give up the screen, so that the game is not left waiting.
    runtime.destroy(*find("AdOverlay"));
    frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(sdk.network().isShowingFullScreen());
}

// The same 5.1 s wait gives one reward or none depending on the outcome setting. The second
// setting is changed between two loads on the same SDK, so it has to be read anew for the later
// ad.
TEST_F(RewardTest, TheAutoViewerWatchesOrClosesEarlyAsTold) {
    sdk.settings().viewer = ViewerMode::Auto;
    EXPECT_EQ(watchFor(5.1).size(), 1u);
    sdk.settings().rewardedOutcome = RewardedOutcome::CloseEarly;
    EXPECT_TRUE(watchFor(5.1).empty());
}

TEST_F(AdsFixture, TheAutoViewerClosesAnInterstitialWhenItsCountdownEnds) {
    sdk.settings().viewer = ViewerMode::Auto;
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
    frames(1);
    int closed = 0;
    ad->subscribeClosed([&] { ++closed; });
    ad->show();
    // Brackets the three-second countdown: still up at 2.9 s, and closed without a click once the
    // next 0.2 s brings it to 3.1 s.
    seconds(2.9);
    EXPECT_TRUE(active("AdOverlay/Interstitial"));
    seconds(0.2);
    frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(sdk.network().isShowingFullScreen());
}

TEST_F(AdsFixture, OneFullScreenAdAtATime) {
    std::shared_ptr<InterstitialAd> first, second;
    InterstitialAd::load("a", {}, [&](auto ad, auto) { first = ad; });
    InterstitialAd::load("b", {}, [&](auto ad, auto) { second = ad; });
    frames(1);
    std::optional<AdError> failed;
    second->subscribeShowFailed([&](const AdError& e) { failed = e; });
    first->show();
    // Both ads are loaded and ready, so the one thing that can stop this show is the first ad
    // holding the screen.
    second->show();
    frames(1);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code, AdErrorCode::AlreadyShowing);
    EXPECT_TRUE(second->canShowAd()) << "a refused ad is not used up";
}

}  // namespace
}  // namespace adstest
