#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

// Remembers the tag of every collider that entered, and may act on the event.
struct EnterLog : platform::Component {
    std::vector<std::string> tags;
    std::vector<std::string>* outlives = nullptr;  // a copy that survives the component
    bool destroyOther = false;
    bool destroySelf = false;
    void onTriggerEnter(platform::Collider& other) override {
        tags.push_back(other.object().tag());
        if (outlives) outlives->push_back(other.object().tag());
        if (destroyOther) object().runtime()->destroy(other.object());
        if (destroySelf) object().runtime()->destroy(object());
    }
};

// A tall gate at the origin and a car that the test drives through it by hand.
class TriggerTest : public PhysicsTest {
protected:
    TriggerTest() {
        box(gate, {4, 30, 4}, true);
        box(car, {2, 1, 4});
        car.addComponent<Rigidbody>().setKinematic(true);
    }
    void driveTo(float x) {
        car.transform().localPosition.x = x;
        frames(2);
    }

    SceneObject& gate = object("Gate", {0, 10, 0}, "Finish");
    EnterLog& gateLog = gate.addComponent<EnterLog>();
    SceneObject& car = object("Car", {-20, 1, 0}, "Player");
    EnterLog& carLog = car.addComponent<EnterLog>();
};

TEST_F(TriggerTest, EnterIsReportedToBothSidesOncePerEntry) {
    // Static scenery inside the gate is no visitor.
    box(object("Sign", {0, 3, 0}, "Scenery"), {1, 1, 1});
    driveTo(-10);
    EXPECT_TRUE(gateLog.tags.empty());
    driveTo(0);
    EXPECT_EQ(gateLog.tags, std::vector<std::string>{"Player"});
    EXPECT_EQ(carLog.tags, std::vector<std::string>{"Finish"});
    driveTo(0.5f);
    frames(30);
    EXPECT_EQ(gateLog.tags.size(), 1u);
    driveTo(10);
    driveTo(0);
    EXPECT_EQ(gateLog.tags, (std::vector<std::string>{"Player", "Player"}));
    EXPECT_EQ(carLog.tags, (std::vector<std::string>{"Finish", "Finish"}));
}

TEST_F(TriggerTest, FallingBodyEntersOnce) {
    SceneObject& crate = object("Crate", {0, 30, 0}, "Crate");
    ball(crate);
    ground();
    frames(240);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);  // fell through, landed
    EXPECT_EQ(gateLog.tags, std::vector<std::string>{"Crate"});
}

TEST_F(TriggerTest, DestroyingEitherSideMidOverlapIsSafe) {
    struct Case {
        const char* name;
        bool destroyCar;
    };
    for (const Case c : {Case{"car", true}, Case{"gate", false}}) {
        SceneObject& g = object("Gate2", {50, 10, 0}, "Finish");
        box(g, {4, 30, 4}, true);
        SceneObject& v = object("Car2", {40, 1, 0}, "Player");
        box(v, {2, 1, 4});
        v.addComponent<Rigidbody>().setKinematic(true);
        v.transform().localPosition.x = 50;
        frames(2);
        rt.destroy(c.destroyCar ? v : g);
        frames(5);
        SceneObject& survivor = c.destroyCar ? g : v;
        survivor.transform().localPosition.x += 0.1f;
        frames(5);
        rt.destroy(survivor);
        frames(1);
    }
    EXPECT_TRUE(gateLog.tags.empty());
}

TEST_F(TriggerTest, HandlersMayDestroyWhatEntered) {
    struct Case {
        bool destroyOther, destroySelf;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        std::vector<std::string> pickupHeard, carHeard;
        SceneObject& g = object("Pickup", {50, 10, 0}, "Coin");
        box(g, {4, 30, 4}, true);
        auto& log = g.addComponent<EnterLog>();
        log.outlives = &pickupHeard;
        log.destroyOther = c.destroyOther;
        log.destroySelf = c.destroySelf;
        SceneObject& v = object("Car2", {50, 1, 0}, "Player");
        box(v, {2, 1, 4});
        v.addComponent<Rigidbody>().setKinematic(true);
        v.addComponent<EnterLog>().outlives = &carHeard;
        frames(4);
        EXPECT_EQ(pickupHeard, std::vector<std::string>{"Player"});
        // Once either side is doomed the rest of the event is dropped.
        EXPECT_EQ(carHeard.size(), c.destroyOther || c.destroySelf ? 0u : 1u);
        if (!c.destroyOther) rt.destroy(v);
        if (!c.destroySelf) rt.destroy(g);
        frames(1);
    }
}

}  // namespace
}  // namespace physicstest
