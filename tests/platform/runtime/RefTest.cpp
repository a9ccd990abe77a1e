#include <functional>

#include <gtest/gtest.h>

#include "Probe.h"

using namespace platform;

namespace {

// Stands for anything that answers later: an ad network, a rewarded video, a timer.
struct LateCaller {
    std::vector<std::function<void(int)>> pending;
    void later(std::function<void(int)> fn) { pending.push_back(std::move(fn)); }
    void deliver(int v) {
        for (auto& f : pending) f(v);
        pending.clear();
    }
};

class Receiver : public Component {
public:
    std::vector<int> got;
    std::string heap = std::string(64, 'x');  // ASan sees any read of freed memory here
    void ask(LateCaller& caller) {
        caller.later(guarded(
            this, [](Receiver& self, int v) { self.got.push_back(v + int(self.heap.size())); }));
    }
};

TEST(Refs, ReadEmptyOnceTheTargetIsDestroyed) {
    Runtime rt;
    SceneObject& o = rt.createObject("O");
    Ref<SceneObject> objectRef(o);
    Ref<Receiver> componentRef(o.addComponent<Receiver>());
    Ref<Component> baseRef = componentRef;
    EXPECT_EQ(objectRef.get(), &o);
    EXPECT_TRUE(baseRef);
    rt.destroy(o);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    rt.frame();  // freed now; the handles still read empty
    EXPECT_EQ(objectRef.get(), nullptr);
}

TEST(Refs, GuardedCallbackIsANoOpAfterItsReceiversSceneWasUnloaded) {
    ComponentRegistry::instance().add<Receiver>("Receiver");
    Runtime rt;
    rt.scenes().addSceneText(
        "Menu", R"({"objects": [{"name": "R", "components": [{"type": "Receiver"}]}]})");
    rt.scenes().addSceneText("Other", R"({"objects": []})");
    ASSERT_TRUE(rt.scenes().loadNow("Menu"));
    LateCaller caller;
    auto* r = rt.find("R")->getComponent<Receiver>();
    r->ask(caller);
    caller.deliver(1);
    EXPECT_EQ(r->got, (std::vector<int>{65}));
    r->ask(caller);
    rt.scenes().loadScene("Other");
    rt.frame();  // the receiver is freed here
    ASSERT_EQ(rt.find("R"), nullptr);
    caller.deliver(2);  // under ASan, a use-after-free would stop the test here
    SUCCEED();
}

}  // namespace
