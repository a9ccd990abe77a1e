#include <algorithm>
#include <string>
#include <utility>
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

// A trigger riding on a body: the vehicle's crash sensor, a child of the chassis.
BoxCollider& sensor(SceneObject& chassis) {
    SceneObject& s = chassis.createChild("Sensor");
    s.setTag("fail");
    s.transform().localPosition = {0, 2, 0};
    auto& b = s.addComponent<BoxCollider>();
    b.size = {1.6f, 0.4f, 3.6f};
    b.isTrigger = true;
    return b;
}

TEST_F(TriggerTest, MovingTriggerEntersAgainAfterLeaving) {
    EnterLog& heard = sensor(car).object().addComponent<EnterLog>();
    // Static scenery and the sensor's own chassis are in reach of the sensor, and no visitors.
    box(object("Sign", {0, 3, 0}, "Scenery"), {1, 1, 1});
    driveTo(-10);
    EXPECT_TRUE(heard.tags.empty());
    driveTo(0);
    EXPECT_EQ(heard.tags, std::vector<std::string>{"Finish"});
    EXPECT_EQ(std::count(gateLog.tags.begin(), gateLog.tags.end(), "fail"), 1);
    frames(30);
    driveTo(10);
    driveTo(0);
    EXPECT_EQ(heard.tags, (std::vector<std::string>{"Finish", "Finish"}));
    EXPECT_EQ(std::count(gateLog.tags.begin(), gateLog.tags.end(), "fail"), 2);
    EXPECT_EQ(carLog.tags, (std::vector<std::string>{"Finish", "Finish"}));
}

// A static trigger stands wherever game code puts its object, moved or turned through a parent.
TEST_F(TriggerTest, AStaticTriggerFollowsWhatMovesItsHolder) {
    SceneObject& holder = object("Holder", {20, 10, 0});
    SceneObject& arm = rt.createObject("Arm", &holder);
    arm.setTag("Arm");
    arm.transform().localPosition = {0, 0, 10};
    box(arm, {4, 30, 4}, true);
    EnterLog& armLog = arm.addComponent<EnterLog>();
    driveTo(20);
    EXPECT_TRUE(armLog.tags.empty()) << "the arm reaches out beside the road";
    holder.transform().setLocalEulerAngles({0, 90, 0});
    driveTo(30);
    EXPECT_EQ(armLog.tags, std::vector<std::string>{"Player"}) << "turned across the road";
    holder.transform().localPosition.x = -40;
    driveTo(30);
    driveTo(-30);
    EXPECT_EQ(armLog.tags, (std::vector<std::string>{"Player", "Player"})) << "carried back";
}

// Every enter heard, as "receiver<-tag of the other", in the order delivered.
struct Journal : platform::Component {
    std::vector<std::string>* lines = nullptr;
    void onTriggerEnter(platform::Collider& other) override {
        lines->push_back(object().name() + "<-" + other.object().tag());
    }
};

// A car with its sensor drops into a pool that holds a coin; both sit on the ground.
std::vector<std::string> carFallsIntoWater() {
    platform::Runtime rt;
    PhysicsWorld world(rt);
    rt.addSystem(world);
    std::vector<std::string> heard;
    auto place = [&](const char* name, const char* tag, glm::vec3 at) -> SceneObject& {
        SceneObject& o = rt.createObject(name);
        o.setTag(tag);
        o.transform().localPosition = at;
        o.addComponent<Journal>().lines = &heard;
        return o;
    };
    SceneObject& ground = rt.createObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.addComponent<BoxCollider>().size = {40, 1, 40};
    for (auto [name, size] : {std::pair{"Water", glm::vec3(8, 4, 8)}, {"Coin", glm::vec3(1)}}) {
        auto& b = place(name, name, {0, 4 - size.y / 2, 0}).addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = true;
    }
    SceneObject& car = place("Car", "Player", {0, 10, 0});
    car.addComponent<BoxCollider>().size = {2, 1, 4};
    car.addComponent<Rigidbody>();
    BoxCollider& s = sensor(car);
    s.object().transform().localPosition = {0, 0.5f, 0};  // reaching into the chassis
    s.object().addComponent<Journal>().lines = &heard;
    rt.runFrames(240);
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.02f);  // fell all the way, landed
    return heard;
}

TEST(MovingTrigger, SensorOnAFallingBodyEntersStaticTriggersOnceInAFixedOrder) {
    const std::vector<std::string> heard = carFallsIntoWater();
    // Chassis first, then the sensor above it; the pool and coin, level at the top, in the order
    // they joined. Neither the coin and the pool nor the sensor and its chassis meet.
    EXPECT_EQ(heard, (std::vector<std::string>{"Water<-Player", "Car<-Water", "Coin<-Player",
                                               "Car<-Coin", "Water<-fail", "Sensor<-Water",
                                               "Coin<-fail", "Sensor<-Coin"}));
    EXPECT_EQ(carFallsIntoWater(), heard);
}

TEST_F(TriggerTest, StaticTriggersNeverMeetEachOther) {
    // The gate's neighbours: an overlapping pool, a volume moved by hand through both, and a
    // parked car whose sensor becomes a static trigger like the rest while its body is off.
    SceneObject& pool = object("Pool", {1, 10, 0}, "Water");
    box(pool, {4, 4, 4}, true);
    EnterLog& poolLog = pool.addComponent<EnterLog>();
    SceneObject& drifter = object("Drifter", {-6, 10, 0}, "Cloud");
    box(drifter, {1, 1, 1}, true);
    EnterLog& drifterLog = drifter.addComponent<EnterLog>();
    SceneObject& parked = object("Parked", {0, 8, 0}, "Player");
    box(parked, {2, 1, 4});
    auto& parkedBody = parked.addComponent<Rigidbody>();
    parkedBody.setKinematic(true);
    EnterLog& parkedSensor = sensor(parked).object().addComponent<EnterLog>();
    frames(2);
    const std::vector<std::string> riding{"Finish", "Water"};  // joining order
    EXPECT_EQ(parkedSensor.tags, riding);
    parkedBody.setEnabled(false);
    gateLog.tags.clear();
    poolLog.tags.clear();
    parkedSensor.tags.clear();
    for (float x = -6; x <= 6; x += 0.5f) {
        drifter.transform().localPosition.x = x;
        frames(1);
    }
    EXPECT_TRUE(gateLog.tags.empty());
    EXPECT_TRUE(poolLog.tags.empty());
    EXPECT_TRUE(drifterLog.tags.empty());
    EXPECT_TRUE(parkedSensor.tags.empty());
    // With its body back the sensor rides again and meets what it sits in.
    parkedBody.setEnabled(true);
    frames(2);
    EXPECT_EQ(parkedSensor.tags, riding);
}

}  // namespace
}  // namespace physicstest
