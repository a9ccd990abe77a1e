// The second network: listeners hear initialisation, loads and shows in later frames, and a
// listener that is gone hears nothing.

#include "AdsFixture.h"

namespace adstest {
namespace {

// Writes down every listener call in order with its placement, so a test can compare the whole
// sequence and notice extra or repeated calls, not just missing ones.
struct Heard : VideoInitializationListener, VideoLoadListener, VideoShowListener {
    std::vector<std::string> calls;
    void onInitializationComplete() override { calls.push_back("init"); }
    void onInitializationFailed(VideoInitializationError, const std::string&) override {
        calls.push_back("init-failed");
    }
    void onVideoLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
    void onVideoFailedToLoad(const std::string& p, VideoLoadError, const std::string&) override {
        calls.push_back("load-failed " + p);
    }
    void onVideoShowStart(const std::string& p) override { calls.push_back("start " + p); }
    void onVideoShowClick(const std::string& p) override { calls.push_back("click " + p); }
    void onVideoShowComplete(const std::string& p, VideoCompletionState s) override {
        // The completion state decides the word: Completed gives "completed", and other states
        // count as "skipped".
        calls.push_back((s == VideoCompletionState::Completed ? "completed " : "skipped ") + p);
    }
    void onVideoShowFailure(const std::string& p, VideoShowError, const std::string&) override {
        calls.push_back("show-failed " + p);
    }
};

// The game's way: a component that is its own listener.
struct ListenerComponent : Component, Heard {};

class VideoNetworkTest : public AdsFixture {
protected:
    // Brings the network to a loaded "rewardedVideo". Initialisation needs its own frame first,
    // since a load made before it is done fails. The record is cleared so that tests see just the
    // calls that follow.
    void ready(Heard& h) {
        video.initialize("game-1", false, static_cast<VideoInitializationListener*>(&h));
        frames(1);
        video.load("rewardedVideo", static_cast<VideoLoadListener*>(&h));
        frames(1);
        h.calls.clear();
    }
    // Built after the base fixture's SDK and destroyed before it, as a derived member, so the SDK
    // it refers to outlives it.
    VideoNetwork video{sdk};
};

TEST_F(VideoNetworkTest, WatchedCompletesClosedEarlySkips) {
    Heard h;
    ready(h);
    EXPECT_TRUE(video.isInitialized());
    video.show("rewardedVideo", static_cast<VideoShowListener*>(&h));
    // The overlay is up as soon as show() returns, but the listener hears of the start in a later
    // frame.
    EXPECT_TRUE(h.calls.empty());
    ASSERT_TRUE(active("AdOverlay/Video"));
    EXPECT_EQ(text("AdOverlay/Video/Countdown"), "Ad ends in 5")
        << "a plain video promises no reward";
    // A visit is reported as a click and leaves the video running; it still counts as completed at
    // the end.
    ASSERT_TRUE(click("AdOverlay/Video/Visit").ok());
    seconds(5.1);
    ASSERT_TRUE(click("AdOverlay/Video/Close").ok());
    frames(1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"start rewardedVideo", "click rewardedVideo",
                                                 "completed rewardedVideo"}));

    h.calls.clear();
    // No load came between the two shows, so this one has nothing to play and fails.
    video.show("rewardedVideo", static_cast<VideoShowListener*>(&h));
    frames(1);
    EXPECT_EQ(h.calls, std::vector<std::string>{"show-failed rewardedVideo"})
        << "a video plays once";

    // Close is only there at the end; a viewer who gives up halfway skips it.
    h.calls.clear();
    video.load("rewardedVideo", static_cast<VideoLoadListener*>(&h));
    frames(1);
    // Both settings are changed before the show, so that this viewing is the one given up early.
    sdk.settings().viewer = ViewerMode::Auto;
    sdk.settings().rewardedOutcome = RewardedOutcome::CloseEarly;
    video.show("rewardedVideo", static_cast<VideoShowListener*>(&h));
    // Three of the five seconds: enough for the viewer to have left, too short for the video to
    // complete.
    seconds(3);
    EXPECT_FALSE(sdk.network().isShowingFullScreen());
    EXPECT_EQ(h.calls.back(), "skipped rewardedVideo");
    // The three requests are the full viewing, the refused repeat and the skipped one; a refusal
    // is logged too.
    EXPECT_EQ(sdk.calls().count("video.show", "rewardedVideo"), 3);
}

TEST_F(VideoNetworkTest, FailuresReachTheListener) {
    Heard h;
    // This failure and that of the initialisation below arrive in the same frame, in the order
    // they were asked for.
    video.load("p", static_cast<VideoLoadListener*>(&h));  // before initialisation
    sdk.settings().videoInitializationFails = true;
    video.initialize("game-1", false, static_cast<VideoInitializationListener*>(&h));
    frames(1);
    EXPECT_EQ(h.calls, (std::vector<std::string>{"load-failed p", "init-failed"}));
    EXPECT_FALSE(video.isInitialized());

    sdk.settings().videoInitializationFails = false;
    sdk.settings().videoFill = FillRule::never();
    // A failed initialisation is not final: the same network can be started again, and the load
    // then fails because of the fill rule, not for want of a start.
    video.initialize("game-1", false, static_cast<VideoInitializationListener*>(&h));
    frames(1);
    video.load("p", static_cast<VideoLoadListener*>(&h));
    frames(1);
    EXPECT_EQ(h.calls.back(), "load-failed p");

    // Test mode fills whatever fill.video says.
    VideoNetwork testing(sdk);
    // The second argument turns on test mode. The fill rule is still never on the shared SDK, so
    // the flag alone makes the load below succeed.
    testing.initialize("game-1", true, static_cast<VideoInitializationListener*>(&h));
    frames(1);
    testing.load("p", static_cast<VideoLoadListener*>(&h));
    frames(1);
    EXPECT_EQ(h.calls.back(), "loaded p");
}

TEST_F(VideoNetworkTest, AListenerThatIsGoneHearsNothing) {
    // A component destroyed with its object.
    SceneObject& o = runtime.createObject("Listener");
    auto* component = &o.addComponent<ListenerComponent>();
    video.initialize("game-1", false, static_cast<VideoInitializationListener*>(component));
    // Destroyed before the frame that would deliver the answer. The network must notice that the
    // component is gone, yet still finish its own initialisation.
    runtime.destroy(o);
    frames(2);  // ASan would catch a call into the freed component
    EXPECT_TRUE(video.isInitialized());

    // A shared listener released by its owner.
    auto shared = std::make_shared<Heard>();
    // Passed as a shared pointer, which the network must not keep alive: once the owner lets go,
    // `watch` has to expire. The load itself goes on and the placement is ready without anyone to
    // tell.
    video.load("p", std::static_pointer_cast<VideoLoadListener>(shared));
    std::weak_ptr<Heard> watch = shared;
    shared.reset();
    frames(1);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(video.isLoaded("p"));

    // A plain object that was forgotten before it went.
    auto plain = std::make_unique<Heard>();
    video.show("p", static_cast<VideoShowListener*>(plain.get()));
    // A plain object gives the network no way to learn of its end, so it must be forgotten before
    // it is freed. The start call is still pending here and has to be dropped as well.
    video.forgetListener(static_cast<VideoShowListener*>(plain.get()));
    plain.reset();
    // The video plays on without its listener: 5.1 s passes the countdown, Close appears, and
    // closing frees the screen as usual.
    seconds(5.1);
    ASSERT_TRUE(click("AdOverlay/Video/Close").ok());
    frames(2);
    EXPECT_FALSE(sdk.network().isShowingFullScreen());
}

}  // namespace
}  // namespace adstest
