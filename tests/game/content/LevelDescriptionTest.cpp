/*
 * Parses level files and checks both what is accepted and how a refusal is worded. One good file
 * serves as the base: the first test reads its values back, and the table of bad cases replaces
 * one value at a time in a fresh copy, then compares the start of the error message. The last test
 * loads the desert and snow data and compares averages over groups of levels, so it fails when the
 * data stops getting harder.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/LevelDescription.h"

namespace {

using game::LevelDescription;
using platform::Json;

const std::filesystem::path kData = DUNECREST_DATA_DIR;

// One good level; each case spoils one thing of it.
Json goodFile() {
    // The track is 40 + 47.1 + 60 = 147.1 m long, and the coins (20, 30, 40 and 90), the
    // checkpoints (50 and 100), the opening at 120 and the crash zone from 60 to 80 lie inside it.
    // Keep it so when changing a number, or the cases below may report something other than the
    // value they spoil.
    return Json::parse(
        R"({"mode": 0, "materials": {"terrain": "sand", "road": "road", "rock": "rock"},
        "surface": {"ruts": 0.08, "bumps": 0.04},
        "levels": [{"seed": 1, "width": 10, "time": 60,
                    "track": [{"straight": 40}, {"turn": 90, "radius": 30, "rise": 4},
                              {"straight": 60}],
                    "coins": [{"from": 20, "every": 10, "count": 3}, {"at": 90, "side": 1}],
                    "checkpoints": [[50, {"at": 100, "opens": 20}]],
                    "crash": [{"water": "left", "from": 60, "to": 80}]}]})");
}

TEST(LevelDescription, ReadsAGoodFile) {
    // A track far longer than any level: refused before it makes a map of that size.
    {
        Json file = goodFile();
        // Adds 30 * 400 = 12000 m in 30 pieces. That passes the 10000 m limit while staying under
        // the limit of 200 pieces, so the length is what gets refused.
        for (int i = 0; i < 30; ++i) file["levels"][0]["track"].push_back(Json{{"straight", 400}});
        std::string error;
        EXPECT_FALSE(LevelDescription::parse("levels/long.json", file.dump(), error));
        EXPECT_NE(error.find("levels[0].track: is "), std::string::npos) << error;
        EXPECT_NE(error.find("at most 10000 m"), std::string::npos) << error;
    }
    std::string error;
    auto d = LevelDescription::parse("good.json", goodFile().dump(), error);
    ASSERT_TRUE(d) << error;
    const game::LevelSpec& l = d->levels.at(0);
    // A turn of 90 degrees at radius 30 is a quarter circle of 47.1 m; its rise of 4 adds nothing
    // to the length.
    EXPECT_NEAR(l.length(), 40 + 3.14159f / 2 * 30 + 60, 1e-3f);
    // Three coins of the row and the single one at 90.
    EXPECT_EQ(l.coinCount(), 4);
    ASSERT_EQ(l.track.size(), 3u);
    EXPECT_EQ(l.track[1].rise, 4);
    EXPECT_EQ(l.checkpoints.at(0).at(1).opens, 20);
    EXPECT_EQ(l.crashes.at(0).depth, 4);  // water's default
    // The file names no water material, so this is the default.
    EXPECT_EQ(d->materials.water, "water");
    EXPECT_EQ(d->surface.ruts, 0.08f);
    EXPECT_EQ(d->surface.bumps, 0.04f);
}

TEST(LevelDescription, BadValuesNameTheFileLevelAndKey) {
    struct Case {
        const char* pointer;  // what to replace, as a JSON pointer
        Json value;
        const char* place;  // expected in the message after the file name
    };
    // Replaces a whole crash zone. It also lacks the "water" key, but the message has to name the
    // unknown "side".
    const Json bad = Json::parse(R"({"side": "up", "from": 60, "to": 80})");
    // Some of the limits, worked out: a row of 30 coins ends at 20 + 29 * 10 = 310 m, past the end
    // of the track. Seven rows of 60 make 420 coins, though each ends at 20 + 59 * 2 = 138 m and
    // so fits by itself. The 65 groups hold one coin each, far below the coin limit, so the number
    // of groups is what fails.
    for (const Case& c : {
             Case{"/levels/0/width", 3, "levels[0].width: must be between 6 and 20"},
             Case{"/levels/0/seed", "x", "levels[0].seed: expected a whole number"},
             Case{"/levels/0/time", Json(), "levels[0].time: expected a number"},
             Case{"/levels/0/track/1/radius", 4, "levels[0].track[1].radius"},
             Case{"/levels/0/track/2/straight", -5, "levels[0].track[2].straight"},
             Case{"/levels/0/track/2/rise", 30, "levels[0].track[2].rise: too steep"},
             Case{"/levels/0/track/0/rise", 2, "levels[0].track[0]: the start needs"},
             Case{"/levels/0/track/1/bank", 2, "levels[0].track[1].bank: unknown key"},
             Case{"/levels/0/coins/0/count", 30, "levels[0].coins[0]: the row ends at"},
             Case{"/levels/0/coins/1/at", 500, "levels[0].coins[1].at"},
             Case{"/levels/0/coins/1/side", 6, "levels[0].coins[1].side"},
             Case{"/levels/0/checkpoints/0/1/at", 55, "levels[0].checkpoints[0][1]: must lie"},
             Case{"/levels/0/crash/0/water", "up", "levels[0].crash[0].water: unknown side"},
             Case{"/levels/0/crash/0", bad, "levels[0].crash[0].side: unknown key"},
             Case{"/levels/0/crash/0/to", 62, "levels[0].crash[0].to: must lie"},
             Case{"/materials/road", 3, "materials.road: expected a name"},
             Case{"/surface/ruts", 1, "surface.ruts: must be between 0 and 0.3"},
             Case{"/surface/grip", 1, "surface.grip: unknown key"},
             Case{"/mode", 2, "mode: must be between 0 and 1"},
             Case{"/levels/0/track", Json::array(), "levels[0].track: needs from 1 to 200 pieces"},
             // Counts a load could drown in: overlapping rows of coins, endless lists.
             Case{"/levels/0/coins", Json(std::vector<Json>(65, Json{{"at", 90}})),
                  "levels[0].coins: has 65 groups; at most 64"},
             Case{"/levels/0/coins",
                  Json(std::vector<Json>(7, Json{{"from", 20}, {"every", 2}, {"count", 60}})),
                  "levels[0].coins: asks for 420 coins; at most 400"},
             Case{"/levels/0/checkpoints", Json(std::vector<Json>(9, Json::array({50}))),
                  "levels[0].checkpoints: has 9 chains; at most 8"},
             Case{"/levels/0/crash",
                  Json(std::vector<Json>(33, Json{{"water", "left"}, {"from", 60}, {"to", 80}})),
                  "levels[0].crash: has 33 zones; at most 32"},
         }) {
        Json file = goodFile();
        // Assigning through a pointer also creates a key that is not there yet, which is how
        // "bank", "grip" and the extra "rise" get in.
        file[Json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(LevelDescription::parse("levels/bad.json", file.dump(), error)) << c.pointer;
        // A search that may match only at position 0, so the place must follow the file name
        // directly; the rest of the message is left free.
        EXPECT_EQ(error.rfind(std::string("levels/bad.json: ") + c.place, 0), 0u)
            << c.pointer << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(LevelDescription::parse("x.json", "{\"mode\": 0,", error));
    EXPECT_EQ(error, "x.json: not valid JSON");
    EXPECT_FALSE(LevelDescription::load(kData / "levels" / "missing.json", error));
    // Searched for anywhere, as the message may begin with the data directory.
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
}

// The tightest radius starts huge so that the first turn replaces it; a range without turns keeps
// 1e9.
struct Summary {
    float length = 0, tightest = 1e9f, width = 0;
};

// Covers levels from `from` up to but not including `to`. Length and width are averages, built up
// by adding each level's share, while the radius is the smallest of any turn in the range. The
// index is not checked, so the caller makes sure that `to` does not exceed the number of levels.
Summary summarise(const std::vector<game::LevelSpec>& levels, size_t from, size_t to) {
    Summary s;
    for (size_t k = from; k < to; ++k) {
        const game::LevelSpec& l = levels[k];
        s.length += l.length() / static_cast<float>(to - from);
        s.width += l.width / static_cast<float>(to - from);
        for (const auto& t : l.track)
            if (t.kind == game::TrackSegment::Kind::Turn)
                s.tightest = std::min(s.tightest, t.radius);
    }
    return s;
}

// Each mode grows harder from its first levels to its last (the time allowed tightens too, as
// the drive test shows), and snow is the harder mode.
TEST(LevelDescription, ModesRiseInDifficulty) {
    std::string error;
    auto desert = LevelDescription::load(kData / "levels" / "desert.json", error);
    ASSERT_TRUE(desert) << error;
    auto snow = LevelDescription::load(kData / "levels" / "snow.json", error);
    ASSERT_TRUE(snow) << error;
    EXPECT_EQ(desert->mode, 0);
    EXPECT_EQ(snow->mode, 1);
    EXPECT_EQ(snow->materials.terrain, "snow");
    EXPECT_EQ(snow->materials.road, "snowroad");
    for (const auto* d : {&*desert, &*snow}) {
        // Stops the test on a short list before the ranges below index into it.
        ASSERT_EQ(d->levels.size(), 20u);
        // The first five levels against the last five; averages keep a single odd level from
        // deciding the result.
        const Summary first = summarise(d->levels, 0, 5), last = summarise(d->levels, 15, 20);
        EXPECT_GT(last.length, 1.5f * first.length) << d->file;
        EXPECT_LT(last.tightest, first.tightest) << d->file;
        EXPECT_LT(last.width, first.width) << d->file;
        std::vector<size_t> rated;
        for (size_t k = 0; k < d->levels.size(); ++k)
            if (d->levels[k].rateUs) rated.push_back(k);
        // Indices count from 0, so these are the fourth, ninth and fifteenth levels.
        EXPECT_EQ(rated, (std::vector<size_t>{3, 8, 14})) << d->file;
    }
    const Summary d = summarise(desert->levels, 0, 20), s = summarise(snow->levels, 0, 20);
    EXPECT_GT(s.length, d.length);
    EXPECT_LT(s.width, d.width);
    EXPECT_LT(s.tightest, d.tightest);
}

}  // namespace
