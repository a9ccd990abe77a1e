/*
 * Drives game timers through the runtime's frames and checks when their actions run, in what
 * order, and when the manager lets them go. Most tests register a Timer with TimersManager,
 * advance by fixed steps and compare a journal of the actions that ran. The manager is created by
 * the first registration and ticks its timers once a frame. Other tests cover stopping, a
 * destroyed owner, timers added during a pass and actions that throw.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/TimedCallback.h"
#include "game/ads/Timer.h"
#include "game/ads/TimersManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace {

using game::TimedCallback;
using game::Timer;
using game::TimersManager;
using platform::LogCapture;
using platform::LogLevel;

// A binary fraction, so that sums of steps land exactly on the moments under test.
constexpr float kStep = 1.0f / 64.0f;

class TimerTest : public ::testing::Test {
protected:
    void frames(int n) { rt.runFrames(n, kStep); }
    std::shared_ptr<Timer> add(float total, std::function<void()> finish = nullptr) {
        return TimersManager::Add(std::make_shared<Timer>(total, std::move(finish)));
    }

    // Declared before the runtime, so it is destroyed after it and captures for the runtime's
    // whole life.
    LogCapture log;
    platform::Runtime rt;
    std::vector<std::string> journal;
};

TEST_F(TimerTest, ManagerIsMadeOnFirstRegistrationAndSurvivesSceneLoads) {
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    EXPECT_EQ(rt.find("~Timer"), nullptr) << "counting must not create the manager";

    auto t = add(1.0f, [this] { journal.push_back("finish"); });
    TimersManager* manager = TimersManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TimersManager::Instance(), manager);
    EXPECT_EQ(TimersManager::TimersCount(), 1u);
    ASSERT_NE(rt.find("~Timer"), nullptr);
    // Living in the persistent scene is what keeps the manager and its timers through the load
    // below.
    EXPECT_EQ(rt.find("~Timer")->scene(), &rt.persistentScene());

    rt.scenes().addSceneText("Other", R"({"objects": [{"name": "Thing"}]})");
    // 32 + 31 + 1 steps make 64/64 = 1 second, so the finish falls exactly on the last frame, with
    // the load halfway.
    frames(32);
    ASSERT_TRUE(rt.scenes().loadNow("Other"));
    frames(31);
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"finish"}) << "the timer ran on across the load";
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    EXPECT_EQ(TimersManager::Instance(), manager);
}

TEST_F(TimerTest, TickRunsActionsThenCallbacksThenFinishInTheOrderAdded) {
    auto t = add(0.5f, [this] { journal.push_back("finish"); });
    // Passed time times 64 is the number of frames run, so "a16" means the first action at 16/64 =
    // 0.25 s.
    t->AddOnUpdateAction([this](float p) { journal.push_back("a" + std::to_string(int(p * 64))); })
        .AddOnUpdateAction(
            [this](float p) { journal.push_back("b" + std::to_string(int(p * 64))); })
        .AddCallback(0.25f, [this] { journal.push_back("at16"); })
        .AddCallback(0.0f, [this] { journal.push_back("at0"); });

    // The callback due at 0 fires although it was added after the one due at 0.25: due time
    // decides whether it fires in a tick, the order added only ranks those that do.
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "b1", "at0"}));
    journal.clear();
    // Brings the passed time to 15/64, one step short of the 0.25 s callback.
    frames(14);
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a16", "b16", "at16"})) << "due exactly at 0.25";
    journal.clear();
    // Now at 31/64, so one step of the 0.5 s is left.
    frames(15);
    EXPECT_FALSE(t->IsFinished());
    EXPECT_FLOAT_EQ(t->RemainingTime(), kStep);
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a32", "b32", "finish"}));
    EXPECT_TRUE(t->IsFinished());
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(TimerTest, ZeroLengthTimerFinishesOnItsFirstTickAfterItsActionsRanOnce) {
    auto t = add(0.0f, [this] { journal.push_back("finish"); });
    t->AddOnUpdateAction([this](float) { journal.push_back("tick"); }).AddCallback(0.0f, [this] {
        journal.push_back("callback");
    });
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"tick", "callback", "finish"}));
    EXPECT_TRUE(t->IsFinished());
    EXPECT_EQ(TimersManager::TimersCount(), 0u);

    // Passed time is not capped, and a finished timer refuses further ticks.
    EXPECT_FLOAT_EQ(t->RemainingTime(), -kStep);
    // The refused tick changes nothing: no action runs and passed time stays at one step.
    t->Tick(1.0f);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_FLOAT_EQ(t->RemainingTime(), -kStep);
    EXPECT_TRUE(log.contains("Timer already finished, It shouldn't be ticked again"));
}

TEST_F(TimerTest, TimeScaleZeroStandsStill) {
    int ticks = 0;
    auto t = add(0.5f, [this] { journal.push_back("finish"); });
    t->AddOnUpdateAction([&](float) { ++ticks; }).AddCallback(0.1f, [this] {
        journal.push_back("callback");
    });
    // 4/64 = 0.0625 s, still short of the callback at 0.1 s.
    frames(4);
    rt.time().setTimeScale(0.0f);
    frames(500);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(t->RemainingTime(), 0.5f - 4 * kStep);
    EXPECT_EQ(ticks, 504) << "per-tick actions still run, with the same passed time";
    rt.time().setTimeScale(1.0f);
    // 4 + 28 = 32 steps reach 0.5 s; the callback comes due on the way, at step 7 (7/64 is about
    // 0.109).
    frames(28);
    EXPECT_EQ(journal, (std::vector<std::string>{"callback", "finish"}));
}

TEST_F(TimerTest, StopDropsTheTimerOnTheNextFrameWithoutItsFinishAction) {
    auto stopped = add(0.1f, [this] { journal.push_back("stopped"); });
    auto other = add(0.1f, [this] { journal.push_back("other"); });
    frames(2);
    stopped->Stop();
    EXPECT_TRUE(stopped->IsFinished());
    // Stop only marks the timer; it stays registered until the manager's next pass.
    EXPECT_EQ(TimersManager::TimersCount(), 2u);
    frames(1);
    EXPECT_EQ(TimersManager::TimersCount(), 1u);
    // The other timer is due at step 7, well within these frames, and the stopped one's finish
    // action must still not appear.
    frames(10);
    EXPECT_EQ(journal, std::vector<std::string>{"other"});
    // The manager ticks before it drops, so a stopped timer reports one stray tick.
    EXPECT_EQ(log.countContaining("Timer already finished"), 1u);
}

TEST_F(TimerTest, OwnerDestroyedEndsTheTimerSilently) {
    platform::SceneObject& owner = rt.createObject("Owner");
    auto t = add(0.5f, [this] { journal.push_back("finish"); });
    t->SetOwner(&owner).AddOnUpdateAction([this](float) { journal.push_back("tick"); });
    frames(2);
    rt.destroy(owner);
    // Drops the two ticks from before the destruction, so anything in the journal now would come
    // from after it.
    journal.clear();
    frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(t->IsFinished());
    EXPECT_EQ(TimersManager::TimersCount(), 0u);
    // Unlike Stop, a lost owner leaves no stray tick in the log.
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(TimerTest, EmptyOwnerIsRefusedAndTheTimerRunsWithoutOne) {
    platform::SceneObject& gone = rt.createObject("Gone");
    platform::Ref<platform::SceneObject> ref(gone);
    rt.destroy(gone);
    auto t = add(0.1f, [this] { journal.push_back("finish"); });
    // Both kinds of empty owner are tried, a reference whose object was destroyed and a plain
    // null; each logs one error, and the call can still be chained.
    t->SetOwner(ref).SetOwner(nullptr);
    EXPECT_EQ(log.countContaining("Setting a null owner is not allowed."), 2u);
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    // Six steps give about 0.094 s and seven about 0.109 s, so the 0.1 s timer finishes on the
    // last of these.
    frames(7);
    EXPECT_EQ(journal, std::vector<std::string>{"finish"});
}

TEST_F(TimerTest, CallbacksFireOnceAndCanBeCancelled) {
    // This timer is never registered, so the test ticks it by hand.
    Timer t(1.0f, nullptr);
    int fired = 0, cancelled = 0;
    auto cb = std::make_shared<TimedCallback>(0.1f, [&] { ++fired; });
    EXPECT_EQ(t.AddCallback(cb), cb);
    auto off = t.AddCallback(std::make_shared<TimedCallback>(0.1f, [&] { ++cancelled; }));
    off->DontFire();
    // A null callback is refused with an error and handed back as null.
    EXPECT_EQ(t.AddCallback(std::shared_ptr<TimedCallback>()), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // Ten ticks reach 0.5 s: the callback's moment is long past, yet it must fire once, and the
    // timer itself doesn't finish.
    for (int i = 0; i < 10; ++i) t.Tick(0.05f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(cb->IsFired());

    TimedCallback empty(0.0f, nullptr);
    // Invoking an empty std::function would throw, so this shows that a callback without an action
    // is just marked as fired.
    empty.TryInvoke(0.0f);
    EXPECT_TRUE(empty.IsFired());
}

TEST_F(TimerTest, ChangedFinishActionReplacesTheOldOne) {
    auto t = add(0.0f, [this] { journal.push_back("old"); });
    t->ChangeOnFinishAction([this] { journal.push_back("new"); });
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"new"});
}

TEST_F(TimerTest, TimersAddedDuringThePassAreFirstTickedNextFrame) {
    std::vector<float> seen;
    auto parent = add(1.0f);
    // Due at 0, so it runs inside the manager's first pass and registers the child while that pass
    // is under way.
    parent->AddCallback(0.0f, [&] {
        auto child = add(1.0f);
        child->AddOnUpdateAction([&](float p) { seen.push_back(p); });
    });
    frames(1);
    EXPECT_EQ(TimersManager::TimersCount(), 2u);
    EXPECT_TRUE(seen.empty());
    frames(1);
    // One step rather than two: the child missed the frame it was added in.
    EXPECT_EQ(seen, std::vector<float>{kStep});
}

// Which action of the middle timer throws, once; timers are registered low, middle, high.
struct ThrowCase {
    const char* name;
    // Exactly one of these is set in each case.
    bool perTick, callback, finish;
    bool endsPass;  // lower timers miss this frame
};

class TimerExceptionTest : public TimerTest, public ::testing::WithParamInterface<ThrowCase> {};

// The counts show that the manager ticks the last registered timer first: high has run before
// middle throws, and low comes after. An exception from a per-tick action or callback cuts the
// pass short and is logged; one from a finish action is printed and the pass goes on.
TEST_P(TimerExceptionTest, EndThePassOrGoToStandardOutput) {
    const ThrowCase c = GetParam();
    int low = 0, high = 0, middleCallbacks = 0;
    bool thrown = false;
    // Throws on the first call only, so the later frames show whether the timers recover.
    auto throwOnce = [&thrown] {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("boom in timer");
        }
    };
    add(10.0f)->AddOnUpdateAction([&](float) { ++low; });
    // The finish case needs zero length to finish on the first tick; at 10 seconds the middle
    // timer outlasts the four frames run here.
    auto middle = std::make_shared<Timer>(c.finish ? 0.0f : 10.0f, nullptr);
    if (c.perTick) middle->AddOnUpdateAction([&](float) { throwOnce(); });
    if (c.callback)
        middle->AddCallback(0.0f, [&] {
            ++middleCallbacks;
            throwOnce();
        });
    if (c.finish) middle->ChangeOnFinishAction(throwOnce);
    TimersManager::Add(middle);
    add(10.0f)->AddOnUpdateAction([&](float) { ++high; });

    ::testing::internal::CaptureStdout();
    frames(1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, c.endsPass ? 0 : 1);
    if (c.endsPass) {
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.contains("boom in timer"));
        EXPECT_EQ(out, "");
        EXPECT_FALSE(middle->IsFinished());
    } else {
        EXPECT_EQ(log.lines().size(), 0u);
        EXPECT_EQ(out, "boom in timer\n");
        EXPECT_TRUE(middle->IsFinished()) << "it finishes in every case";
    }
    frames(3);
    // One frame plus three: high never misses a tick, while low is one short if the pass was cut.
    EXPECT_EQ(high, 4);
    EXPECT_EQ(low, c.endsPass ? 3 : 4) << "lower timers tick again from the next frame";
    if (c.callback) {
        EXPECT_EQ(middleCallbacks, 1) << "a throwing callback still counts as fired";
    }
    // Only a middle timer that finished has been dropped; one that threw earlier stays registered.
    EXPECT_EQ(TimersManager::TimersCount(), c.finish ? 2u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Actions, TimerExceptionTest,
                         ::testing::Values(ThrowCase{"PerTick", true, false, false, true},
                                           ThrowCase{"Callback", false, true, false, true},
                                           ThrowCase{"Finish", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
