#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Schema.h"

namespace game {

// One piece of a track. Angles are degrees; a positive turn bends towards +x when heading +z
// (the side called "right" below). `rise` is spread smoothly over the piece.
struct TrackSegment {
    enum class Kind { Straight, Turn };
    Kind kind = Kind::Straight;
    float length = 0;  // metres along the centre line (for a turn: angle times radius)
    float angle = 0;
    float radius = 0;
    float rise = 0;
};

// `count` coins from `from` metres, `every` metres apart, `side` metres right of the centre.
struct CoinGroup {
    float from = 0;
    float every = 0;
    int count = 1;
    float side = 0;
};

struct CheckpointSpec {
    float at = 0;
    float opens = 0;  // > 0: a barrier that blocks the road this far ahead, removed on passing
};

// A fall to avoid: water beside the road or under a bridge, or a drop beside the road, with
// the crash volume at the bottom.
struct CrashZone {
    enum class Kind { Water, Cliff };
    enum class Side { Left, Right, Both, Under };
    Kind kind = Kind::Water;
    Side side = Side::Left;
    float from = 0, to = 0;  // metres along the track
    float depth = 0;         // metres below the road
};

struct TerrainStyle {
    float dunes = 0;        // height of the rolling ground, metres
    float wavelength = 60;  // metres between dune crests
    float mountains = 0;    // height of the ridges that rise away from the road
};

struct LevelSpec {
    int seed = 0;
    float width = 10;  // drivable width of the road
    float time = 0;    // seconds allowed
    bool rateUs = false;
    TerrainStyle terrain;
    std::vector<TrackSegment> track;
    std::vector<CoinGroup> coins;
    std::vector<std::vector<CheckpointSpec>> checkpoints;  // chains, each in driving order
    std::vector<CrashZone> crashes;

    float length() const;  // of the described track, to the finish
    int coinCount() const;
};

// How rough a mode's road is: wheel ruts and bumps, metres deep (0 for a smooth road).
struct TrackSurface {
    float ruts = 0;
    float bumps = 0;
};

struct LevelMaterials {
    std::string terrain, road, rock, water = "water", coin = "coin", checkpoint = "checkpoint",
                                     checkpointLit = "checkpoint_lit", finish = "finish",
                                     barrier = "barrier", crashMarker = "crash_marker";
};

// The levels of one mode as written in data/levels/<mode>.json:
//
//   { "mode": 0, "materials": {"terrain": "sand", "road": "road", "rock": "rock"},
//     "surface": {"ruts": 0.08, "bumps": 0.05},
//     "levels": [ { "seed": 7, "width": 11, "time": 70, "rateUs": false,
//                   "terrain": {"dunes": 2, "wavelength": 70, "mountains": 0},
//                   "track": [ {"straight": 40}, {"turn": 90, "radius": 50, "rise": 4} ],
//                   "coins": [ {"from": 30, "every": 12, "count": 5, "side": 0}, {"at": 90} ],
//                   "checkpoints": [ [120, {"at": 260, "opens": 40}] ],
//                   "crash": [ {"water": "left", "from": 150, "to": 200, "depth": 3} ] } ] }
//
// Parsing checks every key and value and reports the first problem with the file name and the
// JSON path of the key (levels[3].track[2].radius).
class LevelDescription {
public:
    static constexpr float kStartAt = 6;  // metres along the track where the vehicle starts
    static constexpr float kRunOut = 40;  // straight road past the finish
    static constexpr float kMinWidth = 6, kMaxWidth = 20;
    static constexpr float kMinRadius = 10;
    static constexpr float kMaxGrade = 0.2f;  // rise per metre over a whole piece

    std::string file;
    int mode = 0;
    LevelMaterials materials;
    TrackSurface surface;
    std::vector<LevelSpec> levels;

    static std::optional<LevelDescription> parse(std::string_view fileName, std::string_view text,
                                                 std::string& error);
    static std::optional<LevelDescription> load(const std::filesystem::path& path,
                                                std::string& error);
};

}  // namespace game
