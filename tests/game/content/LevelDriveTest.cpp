/*
 * Generates the real levels and drives a simulated car over them to show that they can be finished
 * and that their hazards and limits work. A level description becomes a JSON zone; prepare strips
 * it to the components the registry knows and keeps the checkpoint wiring aside; a ZoneRig loads
 * the result into its own runtime and physics world, places the car and steps frames. Component
 * types must be registered before prepare runs, because unknown ones are dropped. In a full run,
 * drive plays the checkpoints' part itself, following the wiring that was kept.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"
#include "game/level/TrackTerrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/TrackPath.h"
#include "platform/vehicle/registerVehicleComponents.h"

namespace {

using platform::Json;
using platform::SceneObject;

// The share of a level's time the autopilot may use: a player needs room to be slower.
constexpr float kTimeShare = 0.8f;

// The car every level is tuned for: vehicle 0 of data/settings/vehicles.json carries the same
// numbers (the level runs of test_app drive all four).
void setUpCar(SceneObject& car) {
    // CrashLog counts only objects with this tag; without it the car would pass through crash
    // volumes unnoticed.
    car.setTag("Player");
    // The long side lies along z, the direction the car faces when it is not rotated.
    car.addComponent<platform::physics::BoxCollider>().size = {1.8f, 1.0f, 4.0f};
    car.addComponent<platform::physics::Rigidbody>();
    auto& c = car.addComponent<platform::vehicle::CarController>();
    c.mass = 1000;
    c.maxMotorTorque = 400;
    c.maxSteerAngle = 30;
    c.maxSpeed = 160;
    c.maxBrakeForce = 60;
}

// What the vehicle ran into, in order.
struct Hits : platform::Component {
    // Filled during a frame and emptied by drive after it. The pointers belong to the runtime's
    // scene and are of no use once that is gone.
    std::vector<SceneObject*> entered;
    void onTriggerEnter(platform::Collider& other) override { entered.push_back(&other.object()); }
};

// Where the crash volumes' relay delivers.
struct CrashLog : platform::Component {
    // Counts entries, not time spent inside. The tests stop at the first one or require that there
    // is none.
    int crashes = 0;
    void onTriggerEnter(platform::Collider& other) override {
        if (other.object().compareTag("Player")) ++crashes;
    }
};

// What drive needs to act as a checkpoint. Objects are held by path, since that is how the runtime
// is asked for them.
struct CheckpointInfo {
    std::string next;  // path of the next checkpoint, empty on the last of a chain
    std::vector<std::string> enable, disable;
};

// A generated zone with the game's own components left out (this test plays their part),
// and what it needs to know about them.
struct Zone {
    // The scene's root objects: the crash handler and the zone itself.
    Json objects;
    // Both totals are what the zone's LevelManager declares, read before that component is
    // dropped.
    float totalTime = 0;
    int totalCoins = 0;
    std::vector<std::string> checkpointOrder;  // every checkpoint, chains one after another
    std::map<std::string, CheckpointInfo> checkpoints;
    // Counted from the objects tagged "coins", so it can be compared with the declared total.
    int placedCoins = 0;
};

// Walks the object tree, parent before children, and edits it in place. On the way it maps each
// "#id" to a path such as "Zone/Terrain", counts coins and collects checkpoint fields in the order
// they are met, which later becomes the expected driving order. References are left unresolved
// here because they may point to an object the walk has not reached yet.
void strip(Json& object, const std::string& parentPath, std::map<std::string, std::string>& ids,
           Zone& zone, std::vector<std::pair<std::string, Json>>& checkpointFields) {
    const std::string path =
        (parentPath.empty() ? "" : parentPath + "/") + object["name"].get<std::string>();
    if (object.contains("id")) ids["#" + object["id"].get<std::string>()] = path;
    if (object.value("tag", "") == "coins") ++zone.placedCoins;
    if (auto it = object.find("components"); it != object.end()) {
        Json kept = Json::array();
        for (Json& c : *it) {
            const std::string type = c["type"];
            // Copied out before the filter below, which drops the component when its type is not
            // registered.
            if (type == "Checkpoint") checkpointFields.emplace_back(path, c["fields"]);
            if (type == "LevelManager") {
                zone.totalTime = c["fields"]["totalTime"];
                zone.totalCoins = c["fields"]["totalCoins"];
            }
            // Keeps only what the registry can build; the decision depends on the types registered
            // at this moment.
            if (platform::ComponentRegistry::instance().find(type)) kept.push_back(c);
        }
        *it = std::move(kept);
    }
    if (auto it = object.find("children"); it != object.end())
        for (Json& child : *it) strip(child, path, ids, zone, checkpointFields);
}

// Takes the generated zone by value, as stripping changes it. References can be turned into paths
// only after strip has seen the whole tree and filled the id map.
Zone prepare(Json zoneObject) {
    Zone zone;
    std::map<std::string, std::string> ids;
    std::vector<std::pair<std::string, Json>> fields;
    // Switched on here whatever the generator wrote, so that the zone takes part as soon as the
    // scene is loaded.
    zoneObject["active"] = true;
    strip(zoneObject, "", ids, zone, fields);
    auto path = [&](const Json& ref) {
        // A reference that is not a string, such as null, gives an empty path. An id that no
        // object carries throws from at(), so broken wiring ends the test instead of being
        // skipped.
        return ref.is_string() ? ids.at(ref.get<std::string>()) : "";
    };
    for (auto& [at, f] : fields) {
        CheckpointInfo info;
        // With NoPoint set, nextCheckpoint is not looked at and next stays empty, which drive
        // takes as the end of the chain.
        if (!f["NoPoint"].get<bool>()) info.next = path(f["nextCheckpoint"]);
        for (const Json& r : f["EnableObjects"]) info.enable.push_back(path(r));
        for (const Json& r : f["DisableObject"]) info.disable.push_back(path(r));
        zone.checkpoints[at] = info;
        zone.checkpointOrder.push_back(at);
    }
    // The handler's id "crash" is what the "#crash" handed to generateLevelZone refers to, so the
    // two must stay the same.
    zone.objects =
        Json::array({{{"id", "crash"}, {"name", "CrashHandler"}}, std::move(zoneObject)});
    return zone;
}

// The result of one run. An empty failure means that nothing went wrong so far, and drive's loop
// goes on only while it is empty.
struct Outcome {
    bool finished = false;
    float seconds = 0;
    int coins = 0;
    std::vector<std::string> passed;
    std::string failure;
};

// Height of the terrain under a point, read from the grid instead of by a ray, so nothing standing
// on the ground gets in the way. Each grid cell is two flat triangles that meet where fu + fv = 1.
// With corner heights 0 at the origin, 4 one column on and 2 one row on, the point fu = 0.25, fv =
// 0.5 gives 0 + 1 + 1 = 2. The terrain's own y is not added, so the result is a world height for a
// terrain standing at y = 0.
float groundHeight(const platform::physics::HeightfieldCollider& t, glm::vec3 p) {
    const glm::vec3 o = t.object().transform().position();
    const float u = (p.x - o.x) / t.spacing, v = (p.z - o.z) / t.spacing;
    // The last cell starts at columns - 2, so that the corner one further on still exists. Points
    // off the grid are clamped too and get the height of its edge.
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, t.columns - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, t.rows - 2);
    const float fu = std::clamp(u - static_cast<float>(c), 0.0f, 1.0f);
    const float fv = std::clamp(v - static_cast<float>(r), 0.0f, 1.0f);
    auto h = [&](int dc, int dr) {
        // Heights are stored row by row: columns run along x, rows along z.
        return t.heights[static_cast<size_t>((r + dr) * t.columns + c + dc)];
    };
    if (fu + fv <= 1) return h(0, 0) + fu * (h(1, 0) - h(0, 0)) + fv * (h(0, 1) - h(0, 0));
    // The far triangle, measured back from the opposite corner; at fu = fv = 1 it gives exactly
    // that corner.
    return h(1, 1) + (1 - fu) * (h(0, 1) - h(1, 1)) + (1 - fv) * (h(1, 0) - h(1, 1));
}

// A loaded zone with the car on it, at a place along the track.
struct ZoneRig {
    // The runtime comes first because the physics world is built on it and must be destroyed
    // before it. The pointers below are not owned and stay null until load or placeCar sets them:
    // call load, then placeCar, then addPilot or driveAt.
    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    SceneObject* root = nullptr;
    SceneObject* car = nullptr;
    CrashLog* crash = nullptr;
    Hits* hits = nullptr;
    platform::physics::HeightfieldCollider* terrain = nullptr;
    platform::vehicle::TrackPath* path = nullptr;
    platform::vehicle::CarController* controller = nullptr;

    // Call it once per rig, since it adds the physics system each time. Returns false when the
    // scene does not load, with the pointers still null.
    bool load(const Zone& zone, const std::string& rootName) {
        rt.addSystem(world);
        rt.scenes().addSceneText("Zone", Json{{"name", "Zone"}, {"objects", zone.objects}}.dump());
        if (!rt.scenes().loadNow("Zone")) return false;
        root = rt.find(rootName);
        // Added in code after the load, because this type is the test's own and the scene text
        // cannot name it.
        crash = &rt.find("CrashHandler")->addComponent<CrashLog>();
        terrain =
            rt.find(rootName + "/Terrain")->getComponent<platform::physics::HeightfieldCollider>();
        path = root->getComponent<platform::vehicle::TrackPath>();
        return true;
    }
    // The transform is set before the body and the controller are added, so they find the car
    // already in its place.
    void placeCar(glm::vec3 position, glm::quat rotation) {
        car = &rt.createObject("Car");
        car->transform().localPosition = position;
        car->transform().localRotation = rotation;
        setUpCar(*car);
        hits = &car->addComponent<Hits>();
        controller = car->getComponent<platform::vehicle::CarController>();
    }
    // One frame flat out, steering for a point.
    void driveAt(glm::vec3 target) {
        const glm::vec3 p = car->transform().position(), ahead = car->transform().forward();
        // The signed angle on the ground plane from the car's heading to the target, negative for
        // a target on the right. Facing +z with the target 10 m ahead and 10 m towards +x gives
        // atan2(-10, 10) = -0.79.
        const float turn = std::atan2(ahead.x * (target.z - p.z) - ahead.z * (target.x - p.x),
                                      ahead.x * (target.x - p.x) + ahead.z * (target.z - p.z));
        controller->throttle = 1;
        // The minus sign turns this into positive steering to the right; full lock is reached from
        // half a radian, about 29 degrees, so -0.79 gives 1.
        controller->steer = std::clamp(-2 * turn, -1.0f, 1.0f);
        rt.frame();
    }
    platform::vehicle::Autopilot& addPilot() {
        // Needs the controller from placeCar and the path from load, which are handed on here.
        auto& pilot = car->addComponent<platform::vehicle::Autopilot>();
        pilot.car = controller;
        pilot.path = path;
        return pilot;
    }
};

// Runs one level from its start with the autopilot. Each frame is stepped first, then the triggers
// it reported are handled, then crashes and the ground are checked. The loop ends at the finish,
// at the first failure or when the time is up.
Outcome drive(const Zone& zone, const std::string& rootName) {
    Outcome out;
    ZoneRig rig;
    if (!rig.load(zone, rootName)) {
        out.failure = "the zone did not load";
        return out;
    }
    platform::Runtime& rt = rig.rt;
    SceneObject* start = rt.find(rootName + "/Start");
    rig.placeCar(start->transform().position(), start->transform().rotation());
    SceneObject& car = *rig.car;
    auto& pilot = rig.addPilot();

    std::set<SceneObject*> coins;
    size_t nextCheckpoint = 0;
    // A level of 60 s gets 60 * 0.8 * 60 = 2880 frames, at 60 frames a second.
    const int limit = static_cast<int>(zone.totalTime * kTimeShare * 60);
    for (int f = 0; f < limit && out.failure.empty(); ++f) {
        rt.frame();
        out.seconds = static_cast<float>(f + 1) / 60;
        // Taken out of the component before it is walked, because switching objects on and off
        // below could report new entries into the same list.
        std::vector<SceneObject*> entered = std::move(rig.hits->entered);
        rig.hits->entered.clear();
        for (SceneObject* o : entered) {
            const std::string at = o->path();
            if (o->compareTag("coins")) {
                // The set makes a coin count once even if it is entered twice.
                if (coins.insert(o).second) o->setActive(false);
            } else if (o->compareTag("success")) {
                out.finished = true;
            } else if (auto cp = zone.checkpoints.find(at); cp != zone.checkpoints.end()) {
                // Only the next checkpoint in the order may be met. Another one means that a chain
                // was skipped or that something was active too early.
                if (nextCheckpoint >= zone.checkpointOrder.size() ||
                    zone.checkpointOrder[nextCheckpoint] != at) {
                    out.failure = "passed " + at + " out of order";
                    // Leaves the loop over this frame's entries; the failure text then ends the
                    // outer loop.
                    break;
                }
                ++nextCheckpoint;
                out.passed.push_back(at);
                // What the game's checkpoint does.
                for (const auto& e : cp->second.enable) rt.find(e)->setActive(true);
                for (const auto& d : cp->second.disable) rt.find(d)->setActive(false);
                o->setActive(false);
                // Done last, after this checkpoint is switched off; on the last of a chain there
                // is nothing to switch on.
                if (!cp->second.next.empty()) rt.find(cp->second.next)->setActive(true);
            }
        }
        if (rig.crash->crashes > 0) out.failure = "touched a crash volume";
        const glm::vec3 p = car.transform().position();
        // Catches a car that slipped through the terrain, which would otherwise just run out of
        // time.
        if (p.y < groundHeight(*rig.terrain, p)) out.failure = "fell below the ground";
        if (out.finished) break;
    }
    out.coins = static_cast<int>(coins.size());
    // Time ran out with no other reason found, so the message tells where the car was and how
    // fast, to show whether it was stuck or merely slow.
    if (!out.finished && out.failure.empty()) {
        char buf[160];
        const glm::vec3 p = car.transform().position();
        std::snprintf(
            buf, sizeof buf, "out of time at %.0f of %.0f m, (%.1f, %.1f, %.1f), %.0f km/h",
            pilot.progress(), rig.path->length(), p.x, p.y, p.z, rig.controller->speedKmh());
        out.failure = buf;
    }
    return out;
}

std::optional<game::LevelDescription> loadMode(const char* file) {
    std::string error;
    auto d =
        game::LevelDescription::load(std::string(DUNECREST_DATA_DIR) + "/levels/" + file, error);
    // EXPECT and not ASSERT, as an ASSERT cannot be used in a function that returns a value. The
    // callers assert on the result before they use it.
    EXPECT_TRUE(d) << error;
    return d;
}

// Facing `heading` (radians about +y, 0 along +z).
glm::quat facing(float heading) {
    // Callers get the heading as atan2(x, z), in that order: the direction +x gives a quarter
    // turn, +z gives 0.
    return glm::angleAxis(heading, glm::vec3(0, 1, 0));
}

struct LevelCase {
    const char* file;
    size_t level;
};
// Found by GoogleTest through the type's namespace, so a failing case prints its file and level
// instead of raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.file << " level " << c.level;
}

// Every mode has 20 levels; a file with fewer fails the cases it lacks.
std::vector<LevelCase> allLevels() {
    std::vector<LevelCase> cases;
    for (const char* file : {"desert.json", "snow.json"})
        for (size_t k = 0; k < 20; ++k) cases.push_back({file, k});
    return cases;
}

// Has to run before prepare as well as before loading. The tests outside the fixture call it
// themselves, since each may be run alone.
void registerPlatform() {
    platform::physics::registerPhysicsComponents();
    platform::vehicle::registerVehicleComponents();
}

class LevelDrive : public ::testing::TestWithParam<LevelCase> {
protected:
    static void SetUpTestSuite() { registerPlatform(); }
};

TEST_P(LevelDrive, AutopilotFinishesThroughEveryCheckpointInTime) {
    const LevelCase c = GetParam();
    std::string error;
    auto d =
        game::LevelDescription::load(std::string(DUNECREST_DATA_DIR) + "/levels/" + c.file, error);
    ASSERT_TRUE(d) << error;
    ASSERT_LT(c.level, d->levels.size());
    Json zoneObject = game::generateLevelZone(*d, c.level, "", "#crash");
    // Read before the object is moved away on the next line.
    const std::string name = zoneObject["name"];
    const Zone zone = prepare(std::move(zoneObject));
    // The total the level manager is told must match the coins really placed, or a player could
    // never collect the full number or would exceed it.
    EXPECT_EQ(zone.totalCoins, zone.placedCoins);
    const Outcome out = drive(zone, name);
    EXPECT_TRUE(out.finished) << out.failure;
    // Equal lists mean that none was missed, as drive has already refused a wrong order.
    EXPECT_EQ(out.passed, zone.checkpointOrder);
    // Coins sit on the racing line or close to it.
    EXPECT_GE(out.coins, zone.totalCoins * 3 / 4);
    std::printf("[ level ] %s %s: %.1f s of %.0f s, coins %d of %d, checkpoints %zu\n", c.file,
                name.c_str(), out.seconds, zone.totalTime, out.coins, zone.totalCoins,
                out.passed.size());
}

// Wherever the car is on the track, the ground goes on in every direction as far as can be
// seen through the haze: leaving the road never drops the car into nothing.
TEST_P(LevelDrive, GroundGoesOnToTheHorizonAllRound) {
    const LevelCase c = GetParam();
    auto d = loadMode(c.file);
    ASSERT_TRUE(d);
    Json object = game::generateLevelZone(*d, c.level, "", "#crash");
    const std::string name = object["name"];
    ZoneRig rig;
    ASSERT_TRUE(rig.load(prepare(std::move(object)), name));
    int missing = 0;
    // Every 100 m along the track, 16 directions 22.5 degrees apart are probed at 20 distances
    // from 25 to 500 m.
    for (float s = 0; s <= rig.path->length(); s += 100)
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 16;
            const glm::vec3 from = rig.path->pointAt(s);
            for (float r = 25; r <= 500; r += 25) {
                const glm::vec3 p = from + glm::vec3(std::sin(a), 0, std::cos(a)) * r;
                // The ray starts 1000 m above the track's height and reaches as far below it. A
                // hit ends the condition there, so only misses are counted, and just the first
                // three are reported to keep a broken level readable.
                if (!rig.world.raycast(p + glm::vec3(0, 1000, 0), {0, -1, 0}, 2000) &&
                    ++missing <= 3)
                    ADD_FAILURE() << "no ground " << r << " m from the track at " << s << " m, at ("
                                  << p.x << ", " << p.z << ")";
            }
        }
}

// The arc length of every few metres of the track, for looking at it from off the road.
struct TrackPoints {
    // Two lists in step: entry k is the place at 4 * k metres along the track.
    std::vector<glm::vec3> at;
    std::vector<float> s;
    explicit TrackPoints(const platform::vehicle::TrackPath& path) {
        for (float x = 0; x <= path.length(); x += 4) {
            at.push_back(path.pointAt(x));
            s.push_back(x);
        }
    }
};

// Flat out from the road straight at a much later stretch of it that passes close: the ridge
// or boulders between stop the car, or it crashes, but it never gets there.
TEST_P(LevelDrive, ShortcutsAreStoppedFlatOut) {
    const LevelCase c = GetParam();
    auto d = loadMode(c.file);
    ASSERT_TRUE(d);
    Json object = game::generateLevelZone(*d, c.level, "", "#crash");
    const std::string name = object["name"];
    const Zone zone = prepare(std::move(object));
    // The two most tempting shortcuts, from places at least 200 m apart.
    ZoneRig probe;
    // This rig gets no car; it is loaded for its path alone.
    ASSERT_TRUE(probe.load(zone, name));
    const TrackPoints track(*probe.path);
    struct Cut {
        size_t from, to;
        float gain;
    };
    // Pairs of places worth cutting between. The gain is the road saved less one and a half times
    // the straight distance: 300 m by road but 100 m across scores 300 - 150 = 150 and is kept.
    // Neighbours on a straight score 4 - 6 = -2 and drop out.
    std::vector<Cut> cuts;
    for (size_t i = 0; i < track.at.size(); ++i)
        for (size_t j = i + 1; j < track.at.size(); ++j) {
            const float across = glm::distance(glm::vec2(track.at[i].x, track.at[i].z),
                                               glm::vec2(track.at[j].x, track.at[j].z));
            const float gain = track.s[j] - track.s[i] - 1.5f * across;
            if (across < 200 && gain > 40) cuts.push_back({i, j, gain});
        }
    // Greatest gain first, so the loop below meets the most tempting cuts before it has its two.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.gain > b.gain; });
    std::vector<Cut> tried;
    for (const Cut& cut : cuts) {
        if (tried.size() == 2) break;
        // Many pairs describe nearly the same cut, so one that starts within 200 m of a tried one
        // is passed over.
        bool near = false;
        for (const Cut& t : tried)
            near = near || std::abs(track.s[t.from] - track.s[cut.from]) < 200;
        if (near) continue;
        tried.push_back(cut);
        SCOPED_TRACE("from " + std::to_string(track.s[cut.from]) + " m to " +
                     std::to_string(track.s[cut.to]) + " m");
        // A new rig for each cut, so neither the car nor the crash count carries over from the
        // last one.
        ZoneRig rig;
        ASSERT_TRUE(rig.load(zone, name));
        const glm::vec3 from = track.at[cut.from], to = track.at[cut.to];
        rig.placeCar(from + glm::vec3(0, 1.2f, 0),
                     facing(std::atan2(to.x - from.x, to.z - from.z)));
        rig.rt.frame();
        // A rolling start at 100 km/h, that is 27.8 m/s, level and straight at the target.
        rig.car->getComponent<platform::physics::Rigidbody>()->setVelocity(
            glm::normalize(glm::vec3(to.x - from.x, 0, to.z - from.z)) * (100 / 3.6f));
        float closest = 1e9f;
        // Up to 12 seconds; a crash ends the attempt early and counts as stopped.
        for (int f = 0; f < 12 * 60 && rig.crash->crashes == 0; ++f) {
            rig.driveAt(to);
            const glm::vec3 p = rig.car->transform().position();
            // Measures against the road within 50 m either side of the target, not just the target
            // itself, so reaching the later stretch a little off the aim is noticed too.
            for (size_t k = 0; k < track.at.size(); ++k)
                if (std::abs(track.s[k] - track.s[cut.to]) < 50)
                    closest = std::min(closest, glm::distance(p, track.at[k]));
        }
        EXPECT_GT(closest, 15.0f);
        std::printf("[ cut ] %s %.0f m to %.0f m: stopped %.0f m short%s\n", name.c_str(),
                    track.s[cut.from], track.s[cut.to], closest,
                    rig.crash->crashes ? ", crashed" : "");
    }
    // A track that never comes back close to itself has no cuts and passes without a drive.
    EXPECT_FALSE(tried.empty() && !cuts.empty());
}

// A car that runs off onto the open ground beside the road can drive on there and back onto
// the road: the autopilot, set down off the road, gets back and carries on.
TEST_P(LevelDrive, LeavingTheRoadForAMomentIsNoHarm) {
    const LevelCase c = GetParam();
    auto d = loadMode(c.file);
    ASSERT_TRUE(d);
    const game::LevelSpec& level = d->levels[c.level];
    Json object = game::generateLevelZone(*d, c.level, "", "#crash");
    const std::string name = object["name"];
    const Zone zone = prepare(std::move(object));
    // Away from pits, barriers and boulders, and not at the very start or end.
    auto clear = [&](float s) {
        // The margin ahead is larger because the car must still cover 150 m from s. A zone from
        // 300 to 340 rules out places between 100 and 380.
        for (const game::CrashZone& z : level.crashes)
            if (s > z.from - 200 && s < z.to + 40) return false;
        // Only a checkpoint with opens above 0 has a barrier, standing that far behind it: at 100
        // with opens 20 it stands at 120 and rules out places up to 160.
        for (const auto& chain : level.checkpoints)
            for (const game::CheckpointSpec& cp : chain)
                if (cp.opens > 0 && s > cp.at + cp.opens - 200 && s < cp.at + cp.opens + 40)
                    return false;
        return true;
    };
    // For a road 10 m wide this is 5 + 2.5 + 6 = 13.5 m from its middle.
    const float off = level.width / 2 + 2.5f + 6;  // beyond the shoulder
    int tried = 0;
    // Stops 200 m before the end so that the 150 m drive fits. The count is checked for each
    // place, not each side, so five tries are possible.
    for (float s = 60; s < level.length() - 200 && tried < 4; s += 41) {
        if (!clear(s)) continue;
        for (float side : {-1.0f, 1.0f}) {
            ZoneRig rig;
            ASSERT_TRUE(rig.load(zone, name));
            const glm::vec3 along = rig.path->directionAt(s);
            // Turns the road's direction a quarter on the ground plane: for a road along +z this
            // is +x, its right, so side -1 is the left.
            const glm::vec3 at =
                rig.path->pointAt(s) + glm::vec3(along.z, 0, -along.x) * side * off;
            // Set by a rock too near or by sloping ground; either one drops the place.
            bool onRock = false;
            const SceneObject& rocks = *rig.rt.find(name + "/Rocks");
            for (size_t k = 0; k < rocks.childCount(); ++k) {
                // Boulders close the open ground where stretches pass close: not that place.
                const SceneObject& rock = *rocks.child(k);
                const bool boulder = rock.name().rfind("Boulder", 0) == 0;
                onRock =
                    onRock || glm::distance(rock.transform().position(), at) < (boulder ? 60 : 12);
            }
            // Open ground: not on the flank of a ridge.
            const float ground = groundHeight(*rig.terrain, at);
            // More than 1.5 m of change over 6 m, a slope of about 14 degrees, counts as a flank.
            for (const glm::vec3 d :
                 {glm::vec3(6, 0, 0), glm::vec3(-6, 0, 0), glm::vec3(0, 0, 6), glm::vec3(0, 0, -6)})
                onRock = onRock || std::abs(groundHeight(*rig.terrain, at + d) - ground) > 1.5f;
            if (onRock) continue;
            // Counted only once a place is accepted, so the check at the end fails when a level
            // offers no open ground at all.
            ++tried;
            SCOPED_TRACE("off the road at " + std::to_string(s) + " m, side " +
                         std::to_string(side));
            rig.placeCar({at.x, ground + 1.2f, at.z}, facing(std::atan2(along.x, along.z)));
            auto& pilot = rig.addPilot();
            // Up to 20 seconds to get back and 150 m further along the track.
            for (int f = 0; f < 20 * 60 && pilot.progress() < s + 150; ++f) {
                rig.rt.frame();
                ASSERT_EQ(rig.crash->crashes, 0);
                const glm::vec3 p = rig.car->transform().position();
                // Half a metre of allowance, for a car that rolls or dips on rough ground.
                ASSERT_GE(p.y, groundHeight(*rig.terrain, p) - 0.5f);
            }
            EXPECT_GE(pilot.progress(), s + 150);
        }
    }
    EXPECT_GT(tried, 0);
}

// GoogleTest allows no dots in a name, so the mode's word stands for the file. Numbers start at 1:
// index 0 of desert.json becomes Desert1.
INSTANTIATE_TEST_SUITE_P(Levels, LevelDrive, ::testing::ValuesIn(allLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return std::string(info.param.file[0] == 'd' ? "Desert" : "Snow") +
                                    std::to_string(info.param.level + 1);
                         });

}  // namespace

namespace {

// A car that leaves the road over a pit, a drop or a bridge lands in the crash volume below.
TEST(LevelHazards, LeavingTheRoadAtEachKindOfZoneEndsInItsCrashVolume) {
    registerPlatform();
    // Kinds already tried, over both modes: only the first zone of each kind and side is driven,
    // which keeps the test short.
    std::set<std::string> seen;
    for (const char* file : {"desert.json", "snow.json"}) {
        auto d = loadMode(file);
        ASSERT_TRUE(d);
        for (size_t k = 0; k < d->levels.size(); ++k)
            for (const game::CrashZone& z : d->levels[k].crashes) {
                const bool water = z.kind == game::CrashZone::Kind::Water;
                // A side other than Left is approached by turning right.
                const int side = z.side == game::CrashZone::Side::Left ? -1 : 1;
                const std::string kind = std::string(water ? "water " : "cliff ") +
                                         std::to_string(static_cast<int>(z.side));
                if (!seen.insert(kind).second) continue;
                SCOPED_TRACE(std::string(file) + " level " + std::to_string(k) + " " + kind);
                Json object = game::generateLevelZone(*d, k, "", "#crash");
                const std::string name = object["name"];
                const Zone zone = prepare(std::move(object));
                ZoneRig rig;
                ASSERT_TRUE(rig.load(zone, name));
                // The middle of the zone, as far as possible from where its volume begins and
                // ends.
                const float s = (z.from + z.to) / 2;
                const glm::vec3 at = rig.path->pointAt(s), along = rig.path->directionAt(s);
                // Turned a quarter towards the zone's side: +x of the road is "right".
                const float heading = std::atan2(along.x, along.z) + side * 1.5708f;
                rig.placeCar(at + glm::vec3(0, 1.2f, 0), facing(heading));
                // Set once and held, since no autopilot is added that would change it.
                rig.controller->throttle = 0.6f;
                for (int f = 0; f < 6 * 60 && rig.crash->crashes == 0; ++f) rig.rt.frame();
                EXPECT_GT(rig.crash->crashes, 0);
            }
    }
    EXPECT_GE(seen.size(), 5u) << "cliffs and pools on both sides, and water under a bridge";
}

// The car climbs steep dunes, but not the ridges the levels put up where it must not go: one
// sample of the terrain grid rising by a ridge's height is a face steeper than its tyres grip.
TEST(OffRoad, TheCarClimbsDunesButNotRidges) {
    registerPlatform();
    struct Case {
        float rise, run;  // the face, metres
        bool climbed;
    };
    // One step of the grid is the shortest distance over which the terrain can rise, so this is
    // the steepest face for a given height.
    const float run = game::TrackTerrain::kSpacing;
    for (const Case c : {Case{6, run, true}, Case{game::TrackTerrain::kRidgeRise, run, false}})
        for (float kmh : {60.0f, 100.0f, 160.0f})
            for (float degrees : {0.0f, 40.0f}) {
                SCOPED_TRACE(std::to_string(c.rise) + " m over " + std::to_string(c.run) +
                             " m at " + std::to_string(kmh) + " km/h, " + std::to_string(degrees) +
                             " deg off square");
                // Flat ground, then the face along x = 0 and a plateau beyond.
                const int columns = 80;
                Json heights = Json::array();
                // With a sample at x = 0 at height 0, the next one at x = run already has the full
                // rise. The grid ends at x = -400 + 79 * run, so the run must be long enough to
                // leave a plateau behind the face.
                for (int r = 0; r < columns; ++r)
                    for (int k = 0; k < columns; ++k) {
                        const float x = -400 + static_cast<float>(k) * c.run;
                        heights.push_back(x > 0 ? std::min(1.0f, x / c.run) * c.rise : 0.0f);
                    }
                // Moved back by half the rows, so z = 0, where the car meets the face, lies in the
                // middle.
                Json ground{{"name", "Ground"},
                            {"position", Json::array({-400, 0, -40 * c.run})},
                            {"components", Json::array({{{"type", "HeightfieldCollider"},
                                                         {"fields",
                                                          {{"columns", columns},
                                                           {"rows", columns},
                                                           {"spacing", c.run},
                                                           {"heights", heights}}}}})}};
                platform::Runtime rt;
                platform::physics::PhysicsWorld world{rt};
                rt.addSystem(world);
                rt.scenes().addSceneText(
                    "Face", Json{{"name", "Face"}, {"objects", Json::array({ground})}}.dump());
                ASSERT_TRUE(rt.scenes().loadNow("Face"));
                // 90 degrees faces +x, square on to the face. At 40 degrees off, the direction is
                // (0.77, 0, 0.64), and the start 60 m back along it lies 46 m before the face.
                const float heading = glm::radians(90 - degrees);
                const glm::vec3 ahead(std::sin(heading), 0, std::cos(heading));
                SceneObject& car = rt.createObject("Car");
                car.transform().localPosition = glm::vec3(0, 1.2f, 0) - ahead * 60.0f;
                car.transform().localRotation = facing(heading);
                setUpCar(car);
                rt.frame();
                car.getComponent<platform::physics::Rigidbody>()->setVelocity(ahead * (kmh / 3.6f));
                bool over = false;
                for (int f = 0; f < 8 * 60 && !over; ++f) {
                    car.getComponent<platform::vehicle::CarController>()->throttle = 1;
                    rt.frame();
                    // Past the top edge by the car's own length, so a car hanging on the edge does
                    // not count.
                    over = car.transform().position().x > c.run + 4;
                }
                // Works both ways: a dune must be climbed and a ridge must not, at each speed and
                // angle.
                EXPECT_EQ(over, c.climbed);
            }
}

// A barrier stands across the road until its checkpoint takes it away.
TEST(LevelHazards, BarrierBlocksTheRoadUntilRemoved) {
    registerPlatform();
    auto d = loadMode("desert.json");
    ASSERT_TRUE(d);
    // Looks for the first barrier in the desert levels, tests that one and returns; reaching the
    // end without one is a failure.
    for (size_t k = 0; k < d->levels.size(); ++k)
        for (const auto& chain : d->levels[k].checkpoints)
            for (const game::CheckpointSpec& cp : chain) {
                if (cp.opens <= 0) continue;
                Json object = game::generateLevelZone(*d, k, "", "#crash");
                const std::string name = object["name"];
                const Zone zone = prepare(std::move(object));
                const float barrier = cp.at + cp.opens;
                // The same run twice. Nothing here acts on checkpoints, so the barrier stays
                // unless it is switched off by hand, and the second run shows that it was the
                // barrier that stopped the car.
                for (bool removed : {false, true}) {
                    ZoneRig rig;
                    ASSERT_TRUE(rig.load(zone, name));
                    if (removed) rig.rt.find(name + "/Barriers/Barrier01")->setActive(false);
                    const float from = barrier - 40;
                    const glm::vec3 along = rig.path->directionAt(from);
                    rig.placeCar(rig.path->pointAt(from) + glm::vec3(0, 1.2f, 0),
                                 facing(std::atan2(along.x, along.z)));
                    auto& pilot = rig.addPilot();
                    rig.rt.runFrames(8 * 60);
                    if (removed)
                        EXPECT_GT(pilot.progress(), barrier + 20);
                    else
                        EXPECT_LT(pilot.progress(), barrier);
                }
                // Nor round its ends: flat out beside the road, for a place past it.
                const float off = d->levels[k].width / 2 + 5 + 4;
                for (float side : {-1.0f, 1.0f}) {
                    ZoneRig rig;
                    ASSERT_TRUE(rig.load(zone, name));
                    // A place beside the road at arc length s, so the car can be led along the
                    // road without being on it.
                    auto beside = [&](float s) {
                        const glm::vec3 a = rig.path->directionAt(s);
                        return rig.path->pointAt(s) + glm::vec3(a.z, 0, -a.x) * side * off;
                    };
                    const glm::vec3 along = rig.path->directionAt(barrier - 40);
                    rig.placeCar(beside(barrier - 40) + glm::vec3(0, 1.5f, 0),
                                 facing(std::atan2(along.x, along.z)));
                    float furthest = 0;
                    for (int f = 0; f < 8 * 60; ++f) {
                        // Aims 20 m ahead of the car's nearest place on the track, but never
                        // beyond 40 m past the barrier. With the barrier at 120, a car at 90 aims
                        // for 110 and one at 145 for 160.
                        rig.driveAt(beside(
                            std::min(barrier + 40,
                                     rig.path->nearest(rig.car->transform().position()) + 20)));
                        // The greatest value is kept, because a car that got past and was then
                        // thrown back must still fail.
                        furthest =
                            std::max(furthest, rig.path->nearest(rig.car->transform().position()));
                    }
                    EXPECT_LT(furthest, barrier) << "round the end on side " << side;
                }
                return;
            }
    FAIL() << "no level with a barrier";
}

}  // namespace
