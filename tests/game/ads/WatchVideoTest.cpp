#include "AdServiceFixture.h"

#include <string>
#include <vector>

namespace game {
namespace {

using WatchVideoTest = AdServiceFixture;

// A screen that asks for a video and remembers what happened, through its own members.
class Requester : public platform::Component {
public:
    static inline std::vector<std::string>* outcomes = nullptr;
    std::string name = "requester";
    void ask() { WatchVideo::WatchRewardedVideo(this, &Requester::won, &Requester::lost); }
    void won() { outcomes->push_back(name + " won"); }
    void lost() { outcomes->push_back(name + " lost"); }
};

class RewardedRequestTest : public AdServiceFixture {
protected:
    void SetUp() override {
        AdServiceFixture::SetUp();
        Requester::outcomes = &outcomes;
    }
    void TearDown() override {
        AdServiceFixture::TearDown();
        Requester::outcomes = nullptr;
    }
    Requester& requester(const std::string& name) {
        auto& r = runtime.createObject(name).addComponent<Requester>();
        r.name = name;
        return r;
    }
    std::vector<std::string> outcomes;
};

TEST_F(RewardedRequestTest, EmptySlotFailsBeforeTheRequestReturns) {
    settings.consentStatusAtStart = platform::ads::ConsentStatus::Required;  // never initialised
    start();
    settle();
    Requester& r = requester("Garage");
    r.ask();
    // What the requester's next statement sees, e.g. before it disables its button.
    EXPECT_EQ(outcomes, std::vector<std::string>{"Garage lost"});
    settle();
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(RewardedRequestTest, RewardRunsTheSuccessActionAndAClosedAdFailsUntilReloaded) {
    startLoaded();
    sdk->settings().latencySeconds = 2.0;
    Requester& r = requester("Menu");
    r.ask();
    EXPECT_TRUE(outcomes.empty());
    seconds(1.5);  // the countdown runs out: the reward
    EXPECT_EQ(outcomes, std::vector<std::string>{"Menu won"});

    clickOverlay("RewardedInterstitial/Close");
    settle(3);
    r.ask();  // reloading: fails at once
    EXPECT_EQ(outcomes.back(), "Menu lost");

    seconds(3);
    outcomes.clear();
    r.ask();
    seconds(1.5);
    EXPECT_EQ(outcomes, std::vector<std::string>{"Menu won"});
}

// A show that fails uses the ad up; its slot loads again as after a close, so the next
// request can be rewarded instead of doing nothing for the rest of the run.
TEST_F(RewardedRequestTest, AFailedShowReloadsTheSlot) {
    startLoaded();
    auto& r = requester("Level");
    sdk->settings().showFailure = platform::ads::FillRule::always();
    r.ask();
    settle(3);
    EXPECT_TRUE(outcomes.empty()) << "a failed show runs neither action";
    sdk->settings().showFailure = platform::ads::FillRule::never();
    settle(5);
    r.ask();
    seconds(1.5);
    EXPECT_EQ(outcomes, std::vector<std::string>{"Level won"});
}

TEST_F(RewardedRequestTest, ClosingBeforeTheRewardRunsNeitherAction) {
    // Close only shows once the reward is earned: the viewer who closes early is the auto one.
    settings.viewer = platform::ads::ViewerMode::Auto;
    settings.rewardedOutcome = platform::ads::RewardedOutcome::CloseEarly;
    startLoaded();
    requester("Level").ask();
    seconds(2);
    EXPECT_FALSE(sdk->network().isShowingFullScreen());
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(RewardedRequestTest, OnlyTheLatestRequesterIsRewarded) {
    startLoaded();
    requester("First").ask();
    requester("Second").ask();  // the ad is already up: its show fails, the actions are replaced
    seconds(1.5);
    EXPECT_EQ(outcomes, std::vector<std::string>{"Second won"});
}

TEST_F(RewardedRequestTest, RewardAfterTheRequesterSceneWasUnloadedDoesNothing) {
    startLoaded();
    requester("Level").ask();
    runtime.scenes().addSceneText("Menu", R"({ "name": "Menu", "objects": [] })");
    ASSERT_TRUE(runtime.scenes().loadNow("Menu"));
    seconds(2);  // the reward arrives; the requester is gone
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(WatchVideo::currentVideoWatchedCallback == nullptr);
}

// A stored action may itself ask for the next video, replacing the pair while it runs.
TEST_F(RewardedRequestTest, AnActionMayStartTheNextRequest) {
    start();  // not initialised: every request fails at once
    int failures = 0;
    std::function<void()> again = [&] {
        if (++failures < 3) WatchVideo::WatchRewardedVideo([] {}, [&] { again(); });
    };
    WatchVideo::WatchRewardedVideo([] {}, again);
    EXPECT_EQ(failures, 3);
}

// A reward action that throws must not take the closed event of the same frame with it: the
// slot is reloaded and the next request is answered.
TEST_F(WatchVideoTest, AThrowingRewardActionLosesNoOtherEventAndStaysInTheFrameLoop) {
    settings.viewer = platform::ads::ViewerMode::Auto;
    startLoaded();
    const int loadsBefore = calls().count("rewardedInterstitial.load");
    int failures = 0;
    WatchVideo::WatchRewardedVideo([] { throw std::runtime_error("store full"); },
                                   [&] { ++failures; });
    platform::LogCapture log;
    EXPECT_NO_THROW(settle(200));
    EXPECT_TRUE(log.contains("store full"));
    EXPECT_GT(calls().count("rewardedInterstitial.load"), loadsBefore)
        << "the closed event was lost";
    int wins = 0;
    WatchVideo::WatchRewardedVideo([&] { ++wins; }, [&] { ++failures; });
    settle(200);
    EXPECT_EQ(wins + failures, 1);
}

}  // namespace
}  // namespace game
