/*
 * Checks that a TriggerRelay hands the enters of its own object's volume to its target, that
 * relays can be chained, and that a loop ends. The level is loaded from JSON text, Handler
 * components are added afterwards to record what they hear, and the car is placed in the water and
 * taken out again by setting its position. One such drive makes two enters, since chassis and
 * sensor are separate colliders.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/TriggerRelay.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/runtime/Log.h"

namespace physicstest {
namespace {

using platform::LogCapture;
using Tags = std::vector<std::string>;

// Stands in for the game's crash handler.
struct Handler : platform::Component {
    Tags tags;
    std::vector<const platform::Collider*> others;
    void onTriggerEnter(platform::Collider& other) override {
        tags.push_back(other.object().tag());
        others.push_back(&other);
    }
};

// A level zone holds the water; the car (chassis and crash sensor) is driven into it by hand.
constexpr const char* kLevel = R"({"objects": [
  {"id": "handler", "name": "Handler"},
  {"name": "Zone", "children": [
    {"name": "Water", "tag": "Water", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 4, 8]}},
      {"type": "TriggerRelay", "fields": {"target": "#handler"}}]}]},
  {"name": "Car", "tag": "Player", "position": [-20, 1, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
    {"type": "Rigidbody", "fields": {"isKinematic": true}}],
   "children": [
    {"name": "Sensor", "tag": "fail", "position": [0, 0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1.6, 0.4, 3.6]}}]}]}]})";

class TriggerRelayTest : public PhysicsTest {
protected:
    TriggerRelayTest() {
        // The level text names its components by type, so they must be registered before it is
        // loaded.
        registerPhysicsComponents();
        rt.scenes().addSceneText("Level", kLevel);
        loaded = rt.scenes().loadNow("Level");
    }
    SceneObject& find(const char* path) { return *rt.find(path); }
    void driveInAndOut() {
        // The water reaches from -4 to 4 along x, so 0 is well inside and -20 clear of it. The
        // frames after each jump let the world report it, and leaving makes the next drive count
        // as a new enter.
        find("Car").transform().localPosition.x = 0;
        frames(2);
        find("Car").transform().localPosition.x = -20;
        frames(2);
    }

    // A constructor cannot use ASSERT macros, so the result is kept here and tests assert it
    // before they look anything up.
    bool loaded = false;
};

TEST_F(TriggerRelayTest, TheTargetHearsWhatEnteredTheVolume) {
    ASSERT_TRUE(loaded);
    Handler& handler = find("Handler").addComponent<Handler>();
    driveInAndOut();
    // Sorted because the order in which the two colliders report is not part of what is checked.
    Tags sorted = handler.tags;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Tags{"Player", "fail"}));
    const platform::Collider* sensor = find("Car/Sensor").getComponent<BoxCollider>();
    EXPECT_EQ(std::count(handler.others.begin(), handler.others.end(), sensor), 1);
    driveInAndOut();
    EXPECT_EQ(handler.tags.size(), 4u);
}

TEST_F(TriggerRelayTest, WithoutATargetEntersGoNowhereAndOneLineSaysSo) {
    ASSERT_TRUE(loaded);
    for (const bool destroyTarget : {false, true}) {
        ASSERT_TRUE(rt.scenes().loadNow("Level"));
        Handler& handler = find("Handler").addComponent<Handler>();
        if (destroyTarget)
            rt.destroy(find("Handler"));
        else
            find("Zone/Water").getComponent<TriggerRelay>()->target.reset();
        // The destroyed target should be gone before the log is captured and the car moves.
        frames(1);
        LogCapture log;
        // Two drives make four enters, yet just one log line is expected.
        driveInAndOut();
        driveInAndOut();
        // In the other case the handler was destroyed with its object, so the reference must not
        // be read.
        if (!destroyTarget) {
            EXPECT_TRUE(handler.tags.empty());
        }
        EXPECT_EQ(log.countContaining("TriggerRelay on Zone/Water: no target"), 1u)
            << (destroyTarget ? "destroyed target" : "no target");
    }
}

TEST_F(TriggerRelayTest, ChainsPassOnAndLoopsStop) {
    ASSERT_TRUE(loaded);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> relays;  // from, to; replace Water's own
        std::vector<const char*> hearing;                         // each hears every enter once
        bool warns;
    };
    const Case cases[] = {
        {"chain", {{"Zone/Water", "Handler"}, {"Handler", "Far"}}, {"Handler", "Far"}, false},
        {"loop",
         {{"Zone/Water", "Handler"}, {"Handler", "Zone/Water"}},
         {"Zone/Water", "Handler"},
         true},
        {"self", {{"Zone/Water", "Zone/Water"}}, {"Zone/Water"}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rt.scenes().loadNow("Level"));
        rt.createObject("Far");
        // Water's relay from the level would pass enters on a second time, so only the relays
        // listed in the case remain.
        rt.destroy(*find("Zone/Water").getComponent<TriggerRelay>());
        frames(1);
        for (auto [from, to] : c.relays) find(from).addComponent<TriggerRelay>().target = &find(to);
        std::vector<Handler*> hearing;
        for (const char* path : c.hearing) hearing.push_back(&find(path).addComponent<Handler>());
        LogCapture log;
        driveInAndOut();
        for (size_t i = 0; i < hearing.size(); ++i)
            EXPECT_EQ(hearing[i]->tags.size(), 2u) << c.name << " " << c.hearing[i];
        // Two enters go round the loop, but the warning comes once.
        EXPECT_EQ(log.countContaining("leads back"), c.warns ? 1u : 0u) << c.name;
    }
}

}  // namespace
}  // namespace physicstest
