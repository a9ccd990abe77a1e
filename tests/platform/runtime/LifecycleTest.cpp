/*
 * Pins down the order in which the runtime calls component hooks, and when creating, switching,
 * destroying and scene changes take effect. Probes and the helper types below append lines such as
 * "A:update" to one shared journal. A test acts on the runtime, steps it with frame(), then takes
 * the journal and compares it with the expected lines. Taking also empties it, so a comparison
 * covers what happened since the last take, and a bare take() discards the lines of the set-up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"

using namespace platform;
using testing_runtime::Probe;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        testing_runtime::registerTestComponents();
        // The journal outlives the fixture, so lines left by an earlier test would otherwise turn
        // up in this one's first take().
        Probe::journal().clear();
    }
    std::vector<std::string> take() { return std::exchange(Probe::journal(), {}); }
    void load(const std::string& json) {
        rt.scenes().addSceneText("T", json);
        ASSERT_TRUE(rt.scenes().loadNow("T"));
    }
    Runtime rt;
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, FirstActivationCreatesAllThenEnablesThenStartsBeforeFirstUpdate) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "B", "components": [{"type": "Probe"}]}]})");
    // Loading alone creates and enables, without a frame; the starts wait for the first frame().
    EXPECT_EQ(take(), (Lines{"A:create", "B:create", "A:enable", "B:enable"}));
    rt.frame();
    // Each phase goes through both objects before the next begins, so B has started before A's
    // first update.
    EXPECT_EQ(take(), (Lines{"A:start", "B:start", "A:update", "B:update", "A:late", "B:late"}));
    rt.frame();
    EXPECT_EQ(take(), (Lines{"A:update", "B:update", "A:late", "B:late"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    load(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "C", "components": [{"type": "Probe"}]}]}]})");
    rt.frame();
    EXPECT_TRUE(take().empty());
    SceneObject* p = rt.find("P");
    ASSERT_NE(p, nullptr);
    // C itself was never switched off; it is inactive because its parent is.
    EXPECT_FALSE(rt.find("P/C")->activeInHierarchy());
    p->setActive(true);
    EXPECT_EQ(take(), (Lines{"C:create", "C:enable"}));
    rt.frame();
    EXPECT_EQ(take(), (Lines{"C:start", "C:update", "C:late"}));
    p->setActive(false);
    p->setActive(true);
    rt.frame();
    // Create and start are missing here because they happen once in a component's life, while
    // disable and enable follow every switch of the parent.
    EXPECT_EQ(take(), (Lines{"C:disable", "C:enable", "C:update", "C:late"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})");
    rt.frame();
    // A disabled component on an active object is still created, unlike one on an inactive object,
    // which waits for the activation.
    EXPECT_EQ(take(), (Lines{"A:create"}));
    auto* probe = rt.find("A")->getComponent<Probe>();
    probe->setEnabled(true);
    rt.frame();
    EXPECT_EQ(take(), (Lines{"A:enable", "A:start", "A:update", "A:late"}));
    probe->setEnabled(false);
    rt.frame();
    EXPECT_EQ(take(), (Lines{"A:disable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredButTheObjectLeavesEveryLookupAtOnce) {
    load(R"({"objects": [{"name": "A", "tag": "coins", "components": [{"type": "Probe"}],
                          "children": [{"name": "Kid", "components": [{"type": "Probe"}]}]},
                         {"name": "B", "components": [{"type": "Probe"}]}]})");
    rt.frame();
    take();
    SceneObject* a = rt.find("A");
    // Both references are taken before the destroy, one to the object and one to a component on
    // its child, to show that they read as empty at once and that this reaches down the tree.
    Ref<SceneObject> ref(a);
    Ref<Probe> kidProbe(rt.find("A/Kid")->getComponent<Probe>());
    rt.destroy(*a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidProbe);
    EXPECT_EQ(rt.find("A"), nullptr);
    EXPECT_EQ(rt.find("A/Kid"), nullptr);
    EXPECT_EQ(rt.findWithTag("coins"), nullptr);
    EXPECT_EQ(rt.findObjectOfType<Probe>()->label(), "B");
    EXPECT_TRUE(take().empty()) << "hooks run at the end of the frame";
    rt.frame();
    // B gets its normal frame first. Then the whole subtree is disabled before any of it is
    // destroyed, parent before child both times.
    EXPECT_EQ(take(), (Lines{"B:update", "B:late", "A:disable", "Kid:disable", "A:destroy",
                             "Kid:destroy"}));
    EXPECT_EQ(rt.activeScene().rootCount(), 1u);
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeIsCreatedAndEnabledAtOnceAndStartsNextFrame) {
    SceneObject& o = rt.createObject("N");
    o.addComponent<Probe>();
    EXPECT_EQ(take(), (Lines{"N:create", "N:enable"}));
    rt.frame();
    EXPECT_EQ(take(), (Lines{"N:start", "N:update", "N:late"}));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    SceneObject& o = rt.createObject("N");
    auto& p = o.addComponent<Probe>();
    rt.frame();
    take();
    rt.destroy(p);
    // The lookup misses the component before any frame has run, as it does for a destroyed object.
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    rt.frame();
    EXPECT_EQ(take(), (Lines{"N:disable", "N:destroy"}));
    EXPECT_EQ(o.componentCount(), 0u);
    EXPECT_EQ(rt.find("N"), &o);
}

// A stand-in physics step: the frame order puts its trigger events before the updates.
class Stepper : public System {
public:
    Ref<SceneObject> target;
    // Must be set whenever target is, since onFixedStep dereferences it without a check.
    Collider* other = nullptr;
    void onInput() override { Probe::journal().push_back("input"); }
    void onFixedStep(float) override {
        Probe::journal().push_back("fixed");
        if (target) target->sendTriggerEnter(*other);
    }
    void onUpdate() override { Probe::journal().push_back("systems"); }
    void onRender() override { Probe::journal().push_back("render"); }
};

// Runs two endless routines, one for each kind of wait, to show where in the frame each is
// resumed. Both wait before they write, so a line marks a resumption and not the start.
class EndMarker : public Component {
public:
    Routine Mark() {
        for (;;) {
            co_await EndOfFrame{};
            Probe::journal().push_back("endOfFrame");
        }
    }
    Routine Timed() {
        for (;;) {
            co_await NextFrame{};
            Probe::journal().push_back("routine");
        }
    }
    void onStart() override {
        startRoutine(Mark());
        startRoutine(Timed());
    }
};

// Runs an action from inside its own update, once.
struct Meddler : Component {
    std::function<void()> action;
    void onUpdate() override {
        // The action is moved out before it is called, so it cannot run again next frame. Its
        // effects reach the journal ahead of this object's own update line.
        if (auto a = std::exchange(action, nullptr)) a();
        Probe::journal().push_back(object().name() + ":update");
    }
};

// What an update does to others takes effect within the same frame, in a stable order.
TEST_F(Lifecycle, SwitchingOthersFromAnUpdateKeepsTheirTurn) {
    // M is made first and so updates before B and C, which lets its action reach them ahead of
    // their turn.
    SceneObject& m = rt.createObject("M");
    auto& meddler = m.addComponent<Meddler>();
    SceneObject& b = rt.createObject("B");
    b.addComponent<Probe>();
    SceneObject& c = rt.createObject("C");
    c.addComponent<Probe>();
    rt.frame();
    take();

    // Off and on again before its turn: it still updates this frame, in its place.
    meddler.action = [&] {
        b.setActive(false);
        b.setActive(true);
    };
    rt.frame();
    // Keeps the update lines alone, since switching and destroying write others. It reads through
    // take(), so a second call in the same frame would find nothing.
    auto updates = [&] {
        Lines u;
        for (const auto& l : take())
            if (l.ends_with(":update")) u.push_back(l);
        return u;
    };
    EXPECT_EQ(updates(), (Lines{"M:update", "B:update", "C:update"}));
    rt.frame();
    EXPECT_EQ(updates(), (Lines{"M:update", "B:update", "C:update"})) << "the order holds";

    // Switched off before its turn: no update; destroyed before its turn: no update, and gone.
    meddler.action = [&] {
        b.setActive(false);
        // The reference c must not be used after the coming frame, which carries out the destroy.
        rt.destroy(c);
    };
    rt.frame();
    EXPECT_EQ(updates(), (Lines{"M:update"}));
    b.setActive(true);
    rt.frame();
    EXPECT_EQ(updates(), (Lines{"M:update", "B:update"}));

    // Made during an update: created and enabled at once, first updated after its start.
    meddler.action = [&] { rt.createObject("D").addComponent<Probe>(); };
    rt.frame();
    // This frame's starts had already run when D was made, so D starts in the next frame and gets
    // its first update there.
    EXPECT_EQ(updates(), (Lines{"M:update", "B:update"}));
    rt.frame();
    EXPECT_EQ(updates(), (Lines{"M:update", "B:update", "D:update"}));
}

TEST_F(Lifecycle, FrameOrderRunsInputPhysicsStartsUpdatesRoutinesLateRenderEndOfFrame) {
    SceneObject& o = rt.createObject("A");
    o.addComponent<Probe>();
    SceneObject& m = rt.createObject("M");
    m.addComponent<EndMarker>();
    SceneObject& wall = rt.createObject("Wall");
    auto& collider = wall.addComponent<Collider>();
    Stepper stepper;
    stepper.target = &o;
    stepper.other = &collider;
    rt.addSystem(stepper);
    take();
    rt.frame();  // starts the routines; they first resume next frame
    take();
    rt.frame();
    // Shows how system and component hooks interleave: the trigger arrives within the fixed step,
    // systems update after the components, and the NextFrame routine resumes before the late
    // updates.
    EXPECT_EQ(take(), (Lines{"input", "fixed", "A:trigger", "A:update", "systems", "routine",
                             "A:late", "render", "endOfFrame"}));
    o.setActive(false);
    take();
    rt.frame();
    auto lines = take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A:trigger"), 0)
        << "inactive objects get no triggers";
    // The runtime belongs to the fixture and outlives the local stepper, so the stepper has to be
    // taken out before the test body ends.
    rt.removeSystem(stepper);
}

// A destroy hook that leaves something behind: a new object, or a component on itself.
class Litterer : public Component {
public:
    // Both additions are made while the object itself is being torn down: the Probe lands on
    // something already on its way out, and Litter is a separate object that nothing here cleans
    // up.
    void onDestroy() override {
        object().addComponent<Probe>();
        SceneObject& left = object().runtime()->createObject("Litter");
        left.addComponent<Probe>();
    }
};

TEST_F(Lifecycle, WhatDestroyHooksCreateDuringASceneChangeGoesWithTheOldScene) {
    // Scene text asks for components by name, so this type has to be registered; the other helpers
    // here are added directly from code.
    ComponentRegistry::instance().add<Litterer>("Litterer");
    rt.scenes().addSceneText(
        "Messy", R"({"objects": [{"name": "M", "components": [{"type": "Litterer"}]}]})");
    rt.scenes().addSceneText("Clean", R"({"objects": [{"name": "C"}]})");
    ASSERT_TRUE(rt.scenes().loadNow("Messy"));
    rt.frame();
    ASSERT_TRUE(rt.scenes().loadNow("Clean"));
    rt.runFrames(2);  // under ASan, a freed component left in the frame loop would stop here
    EXPECT_EQ(rt.find("Litter"), nullptr);
    EXPECT_NE(rt.find("C"), nullptr);
    // The Clean scene has no components, so any count above 0 would be a leftover of the old scene
    // or of its destroy hook.
    EXPECT_EQ(rt.liveComponentCount(), 0u);
    SceneObject detached("Root");
    detached.createChild("Kid").setParent(nullptr);  // a detached tree has no root to move to
    // The request to leave the parent changes nothing: Kid stays where it was, still held by Root.
    EXPECT_EQ(detached.childCount(), 1u);
}

TEST_F(Lifecycle, SceneChangeDestroysTheOldSceneButKeepsSurvivors) {
    rt.scenes().addSceneText("One", R"({"objects": [
        {"name": "Keeper", "survivesLoad": true, "components": [{"type": "Probe"}]},
        {"name": "Old", "components": [{"type": "Probe"}]}]})");
    rt.scenes().addSceneText(
        "Two", R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("One"));
    rt.frame();
    take();
    // Unlike loadNow, this only asks for the change, so scene One still gets the whole next frame.
    rt.scenes().loadScene("Two");
    EXPECT_NE(rt.find("Old"), nullptr) << "the load waits for the end of the frame";
    rt.frame();
    // The old scene is fully disabled and destroyed before the new one is created. New has no
    // start yet, as the change comes after this frame's starts, and Keeper goes through without a
    // disable or a second create.
    EXPECT_EQ(take(), (Lines{"Keeper:update", "Old:update", "Keeper:late", "Old:late",
                             "Old:disable", "Old:destroy", "New:create", "New:enable"}));
    EXPECT_EQ(rt.find("Old"), nullptr);
    EXPECT_NE(rt.find("Keeper"), nullptr);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Two");
}

}  // namespace
