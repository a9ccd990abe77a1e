/*
 * Runs the level zone generator on the project's own desert and snow level files and inspects the
 * JSON it returns. Tests build a request with request(), pass it on with the data folder and an
 * error string, and take an empty string as success. The zonejson helpers then walk the output:
 * references are resolved inside their zone, parts are counted, and the road mesh is measured
 * against the terrain. The last two tests alter a good request, first to provoke messages, then to
 * have a single zone built.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZoneJson.h"
#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"

namespace {

using platform::Json;

// Set by the build. Request sources are relative to this folder, and the tests read the real level
// files in it, so an edit to those levels can fail a test here.
const std::filesystem::path kData = DUNECREST_DATA_DIR;

// Mode 0 asks for the desert file and any other mode for the snow file. The two "#" references
// come back in the zones as the LevelManager's GM and the target of the trigger relays.
Json request(int mode) {
    return Json{{"generate", "LevelZones"},
                {"source", mode == 0 ? "levels/desert.json" : "levels/snow.json"},
                {"mode", mode},
                {"controller", "#gm"},
                {"ground", "#ground"}};
}

using zonejson::child;
using zonejson::collect;
using zonejson::componentOf;
using zonejson::groundAt;
using zonejson::vec;

TEST(LevelZoneGenerator, ExpandsBothModesQuicklyAndTheSameEveryTime) {
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    const Json desert = game::generateLevelZones(request(0), kData, error);
    const Json snow = game::generateLevelZones(request(1), kData, error);
    // The time is printed for information and has no limit, so a slow machine cannot fail the
    // test.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(error, "");
    const std::string text = desert.dump() + snow.dump();
    std::printf("[ zones ] 40 zones in %.1f ms, %.0f kB of JSON\n", ms, text.size() / 1024.0);
    EXPECT_EQ(game::generateLevelZones(request(0), kData, error).dump() +
                  game::generateLevelZones(request(1), kData, error).dump(),
              text);
}

TEST(LevelZoneGenerator, EveryZoneHasItsPartsWiredUp) {
    for (int mode : {0, 1}) {
        std::string error;
        const Json zones = game::generateLevelZones(request(mode), kData, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(zones.size(), 20u);
        for (size_t k = 0; k < zones.size(); ++k) {
            const Json& z = zones[k];
            const std::string id = "m" + std::to_string(mode) + "_level" + std::to_string(k);
            SCOPED_TRACE(id);
            // Names count from 1 and are padded to two digits, ids count from 0 without padding:
            // in the desert k = 8 gives "Level09" and "m0_level8", k = 9 gives "Level10" and
            // "m0_level9".
            EXPECT_EQ(z["name"], (k < 9 ? "Level0" : "Level") + std::to_string(k + 1));
            EXPECT_EQ(z["id"], id);
            EXPECT_EQ(z["active"], false);

            std::vector<const Json*> all;
            collect(z, all);
            // Filled afresh for each zone, so ids are checked for being unique within a zone, and
            // a reference resolves only to an object of the same zone.
            std::set<std::string> ids;
            for (const Json* o : all)
                if (o->contains("id")) {
                    EXPECT_TRUE(ids.insert((*o)["id"].get<std::string>()).second);
                }
            // Drops the leading "#" of a reference and looks up the rest; null and other values
            // that are not text do not resolve.
            auto resolves = [&](const Json& ref) {
                return ref.is_string() && ids.count(ref.get<std::string>().substr(1)) == 1;
            };

            const Json& lm = *componentOf(z, "LevelManager");
            std::vector<std::string> keys;
            for (const auto& item : lm.items()) keys.push_back(item.key());
            // Compared in order as well: Json keeps keys as they were inserted, so moving one in
            // the generator shows up here.
            EXPECT_EQ(keys,
                      (std::vector<std::string>{"levelS", "levelE", "GM", "totalCoins", "totalTime",
                                                "rateUs", "EnableObjects", "DisableObjects"}));
            EXPECT_EQ(lm["levelS"], "#" + id + "_start");
            EXPECT_EQ(lm["levelE"], "#" + id + "_end");
            EXPECT_EQ(lm["GM"], "#gm");
            EXPECT_TRUE(resolves(lm["levelS"]) && resolves(lm["levelE"]));
            EXPECT_GT(lm["totalTime"].get<float>(), 0);
            // Levels 4, 9 and 15 by name, since k starts at 0.
            EXPECT_EQ(lm["rateUs"].get<bool>(), k == 3 || k == 8 || k == 14);

            int coins = 0, crash = 0, falls = 0, activeCheckpoints = 0, lastOfChain = 0;
            for (const Json* o : all) {
                if (o->value("tag", "") == "coins") {
                    ++coins;
                    EXPECT_TRUE(componentOf(*o, "BoxCollider")->at("isTrigger").get<bool>());
                    EXPECT_TRUE(componentOf(*o, "Rotator"));
                }
                if (const Json* relay = componentOf(*o, "TriggerRelay")) {
                    // The relay named "Fall" is the floor under the map, and the others are crash
                    // volumes. Both report to the ground object outside the zone, so their target
                    // is compared directly and not resolved.
                    ++(o->value("name", "") == "Fall" ? falls : crash);
                    EXPECT_EQ((*relay)["target"], "#ground");
                }
                if (const Json* cp = componentOf(*o, "Checkpoint")) {
                    std::vector<std::string> cpKeys;
                    for (const auto& item : cp->items()) cpKeys.push_back(item.key());
                    EXPECT_EQ(cpKeys, (std::vector<std::string>{"nextCheckpoint", "NoPoint",
                                                                "EnableObjects", "DisableObject"}));
                    // A missing "active" counts as lit, and the bool adds 0 or 1.
                    activeCheckpoints += o->value("active", true);
                    // Chain ends are recognised by NoPoint and carry a null next reference, while
                    // the rest must lead to an object in this zone. Counting the ends gives the
                    // number of chains.
                    if ((*cp)["NoPoint"].get<bool>()) {
                        ++lastOfChain;
                        EXPECT_TRUE((*cp)["nextCheckpoint"].is_null());
                    } else {
                        EXPECT_TRUE(resolves((*cp)["nextCheckpoint"]));
                    }
                    for (const char* list : {"EnableObjects", "DisableObject"})
                        for (const Json& r : (*cp)[list]) EXPECT_TRUE(resolves(r)) << r;
                }
            }
            EXPECT_EQ(lm["totalCoins"], coins);
            EXPECT_GT(coins, 0);
            EXPECT_EQ(activeCheckpoints, lastOfChain) << "one lit checkpoint per chain";
            // The first two desert levels have no crash volume; snow has them from its first level
            // on.
            EXPECT_EQ(crash > 0, k >= 2 || mode == 1);
            EXPECT_EQ(falls, 1) << "one floor under the map catches a fall off its edge";
            const Json* finish = child(z, "Finish");
            ASSERT_TRUE(finish);
            EXPECT_EQ((*finish)["tag"], "success");
            EXPECT_GT(componentOf(z, "TrackPath")->at("points").size(), 50u);
        }
    }
}

// Every point of the road's surface stands clear above the ground, so the ground never shows
// through it and the wheels always find the road first.
TEST(LevelZoneGenerator, GroundStaysBelowTheRoad) {
    for (int mode : {0, 1}) {
        std::string error;
        const Json zones = game::generateLevelZones(request(mode), kData, error);
        ASSERT_EQ(error, "");
        for (const Json& z : zones) {
            const Json& terrain = *child(z, "Terrain");
            const Json& track = *child(z, "Track");
            const Json& v = (*componentOf(track, "MeshCollider"))["vertices"];
            // Vertices per row of the mesh. They are stored row after row, so column c of the row
            // starting at i is vertex i + c, and the one beyond it along the road is i + k + c.
            const size_t k = (*componentOf(track, "MeshCollider"))["across"];
            ASSERT_EQ(v.size() % k, 0u);
            float closest = 1e9f;
            // Rows of points across: shoulder, edge, ..., edge, shoulder. The road between two
            // rows, from edge to edge, at every point across and halfway between them.
            for (size_t i = 0; i + 2 * k <= v.size(); i += k)
                for (size_t c = 1; c + 2 < k; ++c)
                    for (float along : {0.0f, 0.5f})
                        for (float across : {0.0f, 0.5f}) {
                            // Here row is the index of a row's first vertex. With k = 6 the loop
                            // takes c = 1, 2 and 3, the strips between columns 1 and 4, which
                            // leaves out the shoulders at 0 and 5.
                            auto at = [&](size_t row, size_t col) { return vec(v[row + col]); };
                            // a and b slide along two neighbouring columns and p lies between
                            // them, so 0.5 and 0.5 gives the mean of the four corners.
                            const glm::vec3 a = at(i, c) + (at(i + k, c) - at(i, c)) * along;
                            const glm::vec3 b =
                                at(i, c + 1) + (at(i + k, c + 1) - at(i, c + 1)) * along;
                            const glm::vec3 p = a + (b - a) * across;
                            closest = std::min(closest, p.y - groundAt(terrain, p.x, p.z));
                        }
            EXPECT_GT(closest, 0.5f) << z["name"];
        }
    }
}

TEST(LevelZoneGenerator, BadRequestsNameTheFileAndThePlace) {
    struct Case {
        Json request;
        std::vector<std::string> expected;
    };
    Json wrongMode = request(0);
    wrongMode["mode"] = 1;
    Json missing = request(0);
    missing["source"] = "levels/nope.json";
    Json noSource = request(0);
    noSource.erase("source");
    Json outside = request(0);
    outside["source"] = "../../etc/passwd";
    Json absolute = request(0);
    absolute["source"] = "/etc/passwd";
    Json playedText = request(0);
    playedText["playedMode"] = 0;
    playedText["playedLevel"] = "3";
    for (const Case& c :
         {Case{wrongMode, {"desert.json", "mode 1"}},
          Case{playedText, {"LevelZones", "playedLevel"}},
          Case{missing, {"nope.json", "cannot be read"}}, Case{noSource, {"LevelZones", "source"}},
          Case{outside, {"../../etc/passwd", "not a file under the data folder"}},
          Case{absolute, {"/etc/passwd", "not a file under the data folder"}}}) {
        std::string error;
        const Json out = game::generateLevelZones(c.request, kData, error);
        EXPECT_TRUE(out.is_null());
        for (const std::string& e : c.expected)
            EXPECT_NE(error.find(e), std::string::npos) << error;
    }
}

// A load plays one zone: that one is built whole, exactly as without the hint, and every other
// keeps its place, id and name as an empty shell.
TEST(LevelZoneGenerator, BuildsOnlyThePlayedZoneWhenTold) {
    struct Case {
        const char* name;
        int requestMode, playedMode, playedLevel;
        int built;  // -1: none
    };
    std::string error;
    const Json all = game::generateLevelZones(request(0), kData, error);
    ASSERT_EQ(error, "");
    // The level is clamped to the zones there are: 99 builds zone 19 and -4 builds zone 0. A hint
    // for the other mode builds none.
    for (const Case& c :
         {Case{"a level of this mode", 0, 0, 7, 7}, Case{"beyond the last level", 0, 0, 99, 19},
          Case{"below the first", 0, 0, -4, 0}, Case{"the other mode's level", 0, 1, 7, -1}}) {
        SCOPED_TRACE(c.name);
        Json r = request(c.requestMode);
        r["playedMode"] = c.playedMode;
        r["playedLevel"] = c.playedLevel;
        const Json zones = game::generateLevelZones(r, kData, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(zones.size(), all.size());
        for (size_t k = 0; k < zones.size(); ++k) {
            EXPECT_EQ(zones[k]["id"], all[k]["id"]);
            EXPECT_EQ(zones[k]["name"], all[k]["name"]);
            EXPECT_EQ(zones[k]["active"], false);
            // With built at -1 no k matches, so all the zones must be shells. A shell is
            // recognised by having no "children" key at all, not by an empty list.
            if (static_cast<int>(k) == c.built)
                EXPECT_EQ(zones[k], all[k]);
            else
                EXPECT_FALSE(zones[k].contains("children")) << k;
        }
    }
}

}  // namespace
