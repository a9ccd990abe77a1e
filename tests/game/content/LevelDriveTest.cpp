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

// The car every level is tuned for; MainScene's vehicle carries the same numbers.
void setUpCar(SceneObject& car) {
    car.setTag("Player");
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
    std::vector<SceneObject*> entered;
    void onTriggerEnter(platform::Collider& other) override { entered.push_back(&other.object()); }
};

// Where the crash volumes' relay delivers.
struct CrashLog : platform::Component {
    int crashes = 0;
    void onTriggerEnter(platform::Collider& other) override {
        if (other.object().compareTag("Player")) ++crashes;
    }
};

struct CheckpointInfo {
    std::string next;  // path of the next checkpoint, empty on the last of a chain
    std::vector<std::string> enable, disable;
};

// A generated zone with the game's own components left out (this test plays their part),
// and what it needs to know about them.
struct Zone {
    Json objects;
    float totalTime = 0;
    int totalCoins = 0;
    std::vector<std::string> checkpointOrder;  // every checkpoint, chains one after another
    std::map<std::string, CheckpointInfo> checkpoints;
    int placedCoins = 0;
};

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
            if (type == "Checkpoint") checkpointFields.emplace_back(path, c["fields"]);
            if (type == "LevelManager") {
                zone.totalTime = c["fields"]["totalTime"];
                zone.totalCoins = c["fields"]["totalCoins"];
            }
            if (platform::ComponentRegistry::instance().find(type)) kept.push_back(c);
        }
        *it = std::move(kept);
    }
    if (auto it = object.find("children"); it != object.end())
        for (Json& child : *it) strip(child, path, ids, zone, checkpointFields);
}

Zone prepare(Json zoneObject) {
    Zone zone;
    std::map<std::string, std::string> ids;
    std::vector<std::pair<std::string, Json>> fields;
    zoneObject["active"] = true;
    strip(zoneObject, "", ids, zone, fields);
    auto path = [&](const Json& ref) {
        return ref.is_string() ? ids.at(ref.get<std::string>()) : "";
    };
    for (auto& [at, f] : fields) {
        CheckpointInfo info;
        if (!f["NoPoint"].get<bool>()) info.next = path(f["nextCheckpoint"]);
        for (const Json& r : f["EnableObjects"]) info.enable.push_back(path(r));
        for (const Json& r : f["DisableObject"]) info.disable.push_back(path(r));
        zone.checkpoints[at] = info;
        zone.checkpointOrder.push_back(at);
    }
    zone.objects =
        Json::array({{{"id", "crash"}, {"name", "CrashHandler"}}, std::move(zoneObject)});
    return zone;
}

struct Outcome {
    bool finished = false;
    float seconds = 0;
    int coins = 0;
    std::vector<std::string> passed;
    std::string failure;
};

float groundHeight(const platform::physics::HeightfieldCollider& t, glm::vec3 p) {
    const glm::vec3 o = t.object().transform().position();
    const float u = (p.x - o.x) / t.spacing, v = (p.z - o.z) / t.spacing;
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, t.columns - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, t.rows - 2);
    const float fu = std::clamp(u - static_cast<float>(c), 0.0f, 1.0f);
    const float fv = std::clamp(v - static_cast<float>(r), 0.0f, 1.0f);
    auto h = [&](int dc, int dr) {
        return t.heights[static_cast<size_t>((r + dr) * t.columns + c + dc)];
    };
    if (fu + fv <= 1) return h(0, 0) + fu * (h(1, 0) - h(0, 0)) + fv * (h(0, 1) - h(0, 0));
    return h(1, 1) + (1 - fu) * (h(0, 1) - h(1, 1)) + (1 - fv) * (h(1, 0) - h(1, 1));
}

// A loaded zone with the car on it, at a place along the track.
struct ZoneRig {
    platform::Runtime rt;
    platform::physics::PhysicsWorld world{rt};
    SceneObject* root = nullptr;
    SceneObject* car = nullptr;
    CrashLog* crash = nullptr;
    Hits* hits = nullptr;
    platform::physics::HeightfieldCollider* terrain = nullptr;
    platform::vehicle::TrackPath* path = nullptr;
    platform::vehicle::CarController* controller = nullptr;

    bool load(const Zone& zone, const std::string& rootName) {
        rt.addSystem(world);
        rt.scenes().addSceneText("Zone", Json{{"name", "Zone"}, {"objects", zone.objects}}.dump());
        if (!rt.scenes().loadNow("Zone")) return false;
        root = rt.find(rootName);
        crash = &rt.find("CrashHandler")->addComponent<CrashLog>();
        terrain =
            rt.find(rootName + "/Terrain")->getComponent<platform::physics::HeightfieldCollider>();
        path = root->getComponent<platform::vehicle::TrackPath>();
        return true;
    }
    void placeCar(glm::vec3 position, glm::quat rotation) {
        car = &rt.createObject("Car");
        car->transform().localPosition = position;
        car->transform().localRotation = rotation;
        setUpCar(*car);
        hits = &car->addComponent<Hits>();
        controller = car->getComponent<platform::vehicle::CarController>();
    }
    platform::vehicle::Autopilot& addPilot() {
        auto& pilot = car->addComponent<platform::vehicle::Autopilot>();
        pilot.car = controller;
        pilot.path = path;
        return pilot;
    }
};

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
    const int limit = static_cast<int>(zone.totalTime * kTimeShare * 60);
    for (int f = 0; f < limit && out.failure.empty(); ++f) {
        rt.frame();
        out.seconds = static_cast<float>(f + 1) / 60;
        std::vector<SceneObject*> entered = std::move(rig.hits->entered);
        rig.hits->entered.clear();
        for (SceneObject* o : entered) {
            const std::string at = o->path();
            if (o->compareTag("coins")) {
                if (coins.insert(o).second) o->setActive(false);
            } else if (o->compareTag("success")) {
                out.finished = true;
            } else if (auto cp = zone.checkpoints.find(at); cp != zone.checkpoints.end()) {
                if (nextCheckpoint >= zone.checkpointOrder.size() ||
                    zone.checkpointOrder[nextCheckpoint] != at) {
                    out.failure = "passed " + at + " out of order";
                    break;
                }
                ++nextCheckpoint;
                out.passed.push_back(at);
                // What the game's checkpoint does.
                for (const auto& e : cp->second.enable) rt.find(e)->setActive(true);
                for (const auto& d : cp->second.disable) rt.find(d)->setActive(false);
                o->setActive(false);
                if (!cp->second.next.empty()) rt.find(cp->second.next)->setActive(true);
            }
        }
        if (rig.crash->crashes > 0) out.failure = "touched a crash volume";
        const glm::vec3 p = car.transform().position();
        if (p.y < groundHeight(*rig.terrain, p)) out.failure = "fell below the ground";
        if (out.finished) break;
    }
    out.coins = static_cast<int>(coins.size());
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
    EXPECT_TRUE(d) << error;
    return d;
}

// Facing `heading` (radians about +y, 0 along +z).
glm::quat facing(float heading) {
    return glm::angleAxis(heading, glm::vec3(0, 1, 0));
}

struct LevelCase {
    const char* file;
    size_t level;
};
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
    const std::string name = zoneObject["name"];
    const Zone zone = prepare(std::move(zoneObject));
    EXPECT_EQ(zone.totalCoins, zone.placedCoins);
    const Outcome out = drive(zone, name);
    EXPECT_TRUE(out.finished) << out.failure;
    EXPECT_EQ(out.passed, zone.checkpointOrder);
    // Coins sit on the racing line or close to it.
    EXPECT_GE(out.coins, zone.totalCoins * 3 / 4);
    std::printf("[ level ] %s %s: %.1f s of %.0f s, coins %d of %d, checkpoints %zu\n", c.file,
                name.c_str(), out.seconds, zone.totalTime, out.coins, zone.totalCoins,
                out.passed.size());
}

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
    std::set<std::string> seen;
    for (const char* file : {"desert.json", "snow.json"}) {
        auto d = loadMode(file);
        ASSERT_TRUE(d);
        for (size_t k = 0; k < d->levels.size(); ++k)
            for (const game::CrashZone& z : d->levels[k].crashes) {
                const bool water = z.kind == game::CrashZone::Kind::Water;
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
                const float s = (z.from + z.to) / 2;
                const glm::vec3 at = rig.path->pointAt(s), along = rig.path->directionAt(s);
                // Turned a quarter towards the zone's side: +x of the road is "right".
                const float heading = std::atan2(along.x, along.z) + side * 1.5708f;
                rig.placeCar(at + glm::vec3(0, 1.2f, 0), facing(heading));
                rig.controller->throttle = 0.6f;
                for (int f = 0; f < 6 * 60 && rig.crash->crashes == 0; ++f) rig.rt.frame();
                EXPECT_GT(rig.crash->crashes, 0);
            }
    }
    EXPECT_GE(seen.size(), 5u) << "cliffs and pools on both sides, and water under a bridge";
}

// A barrier stands across the road until its checkpoint takes it away.
TEST(LevelHazards, BarrierBlocksTheRoadUntilRemoved) {
    registerPlatform();
    auto d = loadMode("desert.json");
    ASSERT_TRUE(d);
    for (size_t k = 0; k < d->levels.size(); ++k)
        for (const auto& chain : d->levels[k].checkpoints)
            for (const game::CheckpointSpec& cp : chain) {
                if (cp.opens <= 0) continue;
                Json object = game::generateLevelZone(*d, k, "", "#crash");
                const std::string name = object["name"];
                const Zone zone = prepare(std::move(object));
                const float barrier = cp.at + cp.opens;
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
                return;
            }
    FAIL() << "no level with a barrier";
}

}  // namespace
