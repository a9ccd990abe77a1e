/*
 * Checks how coroutines owned by a component start, wait, resume and end. A routine runs at once
 * up to its first wait, and the runtime then resumes it from its frames when the awaited time,
 * frame or predicate is due. Each test starts routines on a component, advances the runtime by a
 * known number of frames, and reads the marks or ticks they left. Several also require the count
 * of living routines to return to zero, so an ended routine may not linger.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> marks;
    bool gate = false;
    int ticks = 0;

    // The text is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary would dangle by the time the wait is over.
    Routine AfterSeconds(float s, std::string mark) {
        co_await Seconds{s};
        marks.push_back(mark);
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            ++ticks;
        }
    }
    Routine Gated() {
        // Named first: g++ 12 frees the captures of a lambda temporary in co_await twice.
        std::string note = "a capture that owns heap memory, long enough to defeat SSO";
        auto open = [this, note] { return gate && !note.empty(); };
        co_await Until{open};
        marks.push_back("gate");
    }
    Routine Spawner() {
        marks.push_back("spawner");
        // The child runs at once to its own wait, and even a wait of 0 seconds does not finish on
        // the spot: its mark comes in the next frame, after "spawner done".
        startRoutine(AfterSeconds(0, "child"));
        co_await NextFrame{};
        marks.push_back("spawner done");
    }
    Routine DeactivatesItself() {
        co_await NextFrame{};
        object().setActive(false);
        marks.push_back("after deactivate");  // runs on to the next wait
        co_await NextFrame{};
        marks.push_back("never");
    }
    Routine DestroysItself() {
        co_await NextFrame{};
        object().runtime()->destroy(object());
        marks.push_back("after destroy");
        co_await NextFrame{};
        marks.push_back("never");
    }
    Routine WaitsOnAPredicateThatStopsIt() {
        std::string local(64, 'y');  // lives in the frame the predicate runs in
        // Deactivating the owner ends this routine while its own predicate is still running.
        // Reading local afterwards touches the coroutine's frame, which must therefore outlive the
        // predicate call.
        auto stopsOwner = [this, &local] {
            object().setActive(false);
            return !local.empty();
        };
        co_await Until{stopsOwner};
        marks.push_back("never");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

// Member order matters: the runtime is built first because the object and the component are
// references to things it creates.
class Routines : public ::testing::Test {
protected:
    Runtime rt;
    SceneObject& obj = rt.createObject("W");
    Waiter& w = obj.addComponent<Waiter>();
};

TEST_F(Routines, SecondsCountScaledTimeAndStandStillAtTimeScaleZero) {
    w.startRoutine(w.AfterSeconds(0.5f, "half"));
    w.startRoutine(w.AfterSeconds(1.0f, "one"));
    rt.runFrames(29);  // 29/60 s
    EXPECT_TRUE(w.marks.empty());
    rt.frame();
    EXPECT_EQ(w.marks, (std::vector<std::string>{"half"}));
    rt.time().setTimeScale(0);
    rt.runFrames(600);
    EXPECT_EQ(w.marks.size(), 1u) << "ten unscaled seconds at time scale 0";
    // The second routine has 0.5 s behind it from the first 30 frames. At scale 2 each frame
    // counts 2/60 s, so 15 frames add the other 0.5 s.
    rt.time().setTimeScale(2);
    rt.runFrames(15);
    EXPECT_EQ(w.marks, (std::vector<std::string>{"half", "one"}));
}

TEST_F(Routines, StartedRoutineRunsAtOnceUpToItsFirstWait) {
    w.startRoutine(w.Spawner());
    EXPECT_EQ(w.marks, (std::vector<std::string>{"spawner"}));
    rt.frame();
    EXPECT_EQ(w.marks, (std::vector<std::string>{"spawner", "spawner done", "child"}));
    EXPECT_EQ(rt.routines().alive(), 0u);
}

TEST_F(Routines, ManyAliveAtOnceEachAdvancingOncePerFrame) {
    for (int i = 0; i < 5; ++i) w.startRoutine(w.Frames(3));
    rt.runFrames(2);
    // Five routines times two frames gives 10. Each stops after its third tick, so five more
    // frames bring the total only to 15.
    EXPECT_EQ(w.ticks, 10);
    rt.runFrames(5);
    EXPECT_EQ(w.ticks, 15);
    EXPECT_EQ(rt.routines().alive(), 0u);
}

TEST_F(Routines, UntilResumesInTheFirstFrameThePredicateHolds) {
    w.startRoutine(w.Gated());
    rt.runFrames(3);
    EXPECT_TRUE(w.marks.empty());
    w.gate = true;
    rt.frame();
    EXPECT_EQ(w.marks, (std::vector<std::string>{"gate"}));
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    w.startRoutine(w.DeactivatesItself());
    rt.runFrames(3);
    EXPECT_EQ(w.marks, (std::vector<std::string>{"after deactivate"}));
    // Switching the owner back on must not revive the routine, or "never" would join the marks.
    obj.setActive(true);
    rt.runFrames(3);
    EXPECT_EQ(w.marks.size(), 1u) << "a deactivated routine is gone, not paused";

    SceneObject& other = rt.createObject("D");
    auto& d = other.addComponent<Waiter>();
    d.startRoutine(d.DestroysItself());
    rt.runFrames(3);
    EXPECT_EQ(rt.find("D"), nullptr);
    EXPECT_EQ(rt.routines().alive(), 0u);
}

TEST_F(Routines, APredicateThatDeactivatesItsOwnerEndsTheRoutineSafely) {
    w.startRoutine(w.WaitsOnAPredicateThatStopsIt());
    rt.runFrames(2);  // under ASan, freeing the frame while the predicate ran would stop here
    EXPECT_TRUE(w.marks.empty());
    EXPECT_EQ(rt.routines().alive(), 0u);
}

TEST_F(Routines, StopRoutineEndsOneAndLeavesTheOthers) {
    auto a = w.startRoutine(w.Frames(10));
    w.startRoutine(w.AfterSeconds(0.1f, "kept"));
    rt.frame();
    w.stopRoutine(a);
    EXPECT_FALSE(a.running());
    // 0.1 s is six frames, so ten more are enough for the routine that was kept. The stopped one
    // ticked once, in the frame before the stop.
    rt.runFrames(10);
    EXPECT_EQ(w.ticks, 1);
    EXPECT_EQ(w.marks, (std::vector<std::string>{"kept"}));
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithAnErrorLine) {
    LogCapture log;
    w.startRoutine(w.Throws());
    rt.runFrames(2);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(rt.routines().alive(), 0u);
}

TEST_F(Routines, InactiveOwnerCannotStartARoutine) {
    LogCapture log;
    obj.setActive(false);
    auto h = w.startRoutine(w.Frames(1));
    // A refused start still returns a handle that can be asked; it just reports that nothing is
    // running.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

}  // namespace
