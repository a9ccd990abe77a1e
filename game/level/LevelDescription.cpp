/*
 * Turns a level file's JSON text into a LevelDescription, or into one error message. parse reads
 * the file-wide settings, then gives each level to readLevel, which takes basics, terrain, track,
 * coins, checkpoints and crash zones in that order: the track's length fixes the Span in which the
 * later things may lie, and the width bounds how far aside coins may sit. The helpers share one
 * Reader, whose first error ends the reading, and a description with an error is dropped whole.
 */
#include "LevelDescription.h"

#include <cmath>
#include <initializer_list>

#include "JsonReader.h"

namespace game {

namespace {

constexpr size_t kMaxPieces = 200;
// Bounds on what a level may ask for: each coin, gate and volume is a physics object, and a
// description asking for half a million overlapping coins kept a load busy for many minutes.
constexpr size_t kMaxCoinGroups = 64;
constexpr int kMaxCoins = 400;
constexpr size_t kMaxChains = 8;
constexpr size_t kMaxCheckpoints = 32;
constexpr size_t kMaxCrashZones = 32;
constexpr size_t kMaxLevels = 100;
constexpr float kMaxLength = 10000;  // metres; the longest level is under 3 km
// How far below the road a crash volume lies unless the level says: a splash comes soon after
// leaving the road, a fall from a cliff only at the bottom of a real drop.
constexpr float kWaterDepth = 4.0f;
constexpr float kCliffDepth = 12.0f;

using platform::Json;
using Reader = JsonReader;

// indexed("levels[2]", "track", 0) gives "levels[2].track[0]". `where` must not be empty, or the
// path would start with a dot.
std::string indexed(const std::string& where, const char* key, size_t i) {
    return where + "." + key + "[" + std::to_string(i) + "]";
}

// Returns nothing: the caller must ask r.failed() before using `seg`, which may be half filled
// after an error.
void readSegment(Reader& r, const Json& j, const std::string& at, TrackSegment& seg) {
    constexpr double kPi = 3.14159265358979;
    if (!r.object(j, at, {"straight", "turn", "radius", "rise"})) return;
    const bool straight = j.contains("straight"), turn = j.contains("turn");
    // Equal flags mean that both keys are present or neither is.
    if (straight == turn) {
        r.fail(at, "needs exactly one of \"straight\" (a length) and \"turn\" (an angle)");
        return;
    }
    if (straight) {
        seg.kind = TrackSegment::Kind::Straight;
        if (!r.num(j, "straight", at, seg.length, 1, 3000)) return;
        if (j.contains("radius")) r.fail(at + ".radius", "a straight has no radius");
    } else {
        seg.kind = TrackSegment::Kind::Turn;
        if (!r.num(j, "turn", at, seg.angle, -360, 360)) return;
        // The range above spans zero, so angles near it are refused here; otherwise a turn could
        // have almost no length.
        if (std::abs(seg.angle) < 1) {
            r.fail(at + ".turn", "must turn by at least 1 degree");
            return;
        }
        if (!r.num(j, "radius", at, seg.radius, LevelDescription::kMinRadius, 2000, true)) return;
        // Arc length, angle in radians times radius: a turn of 90 or -90 degrees at radius 50 is
        // about 78.5 m long.
        seg.length = static_cast<float>(std::abs(seg.angle) * kPi / 180 * seg.radius);
    }
    if (!r.num(j, "rise", at, seg.rise, -500, 500)) return;
    // The limit is on the average slope of the piece, up or down: a 40 m straight may rise or fall
    // 8 m. The added millimetre keeps float rounding from refusing a piece exactly at the limit.
    // The length must be set by now, which is why rise is read last.
    if (std::abs(seg.rise) > LevelDescription::kMaxGrade * seg.length + 1e-3f)
        r.fail(at + ".rise", "too steep: " + Reader::number(seg.rise) + " m over " +
                                 Reader::number(seg.length) + " m (at most " +
                                 Reader::number(LevelDescription::kMaxGrade * 100) + " %)");
}

// Fails when a list holds more `noun` than a level may ask for.
bool tooMany(Reader& r, const std::string& where, size_t count, size_t most, const char* noun) {
    if (count <= most) return false;
    r.fail(where,
           "has " + std::to_string(count) + " " + noun + "; at most " + std::to_string(most));
    return true;
}

// Where things along the track may sit: between the start and the finish, clear of both.
struct Span {
    double lo, hi;
};

// Without a "terrain" object the defaults of TerrainStyle stay, and the same holds for a key left
// out of it.
bool readTerrain(Reader& r, const Json& j, const std::string& at, TerrainStyle& terrain) {
    auto it = j.find("terrain");
    if (it == j.end()) return true;
    const std::string t = at + ".terrain";
    return r.object(*it, t, {"dunes", "wavelength", "mountains"}) &&
           r.num(*it, "dunes", t, terrain.dunes, 0, 30) &&
           r.num(*it, "wavelength", t, terrain.wavelength, 10, 1000) &&
           r.num(*it, "mountains", t, terrain.mountains, 0, 200);
}

bool readTrack(Reader& r, const Json& j, const std::string& at, LevelSpec& level) {
    const Json* track = r.list(j, "track", at, true);
    if (!track) return false;
    if (track->empty() || track->size() > kMaxPieces) {
        r.fail(at + ".track", "needs from 1 to " + std::to_string(kMaxPieces) + " pieces");
        return false;
    }
    for (size_t i = 0; i < track->size(); ++i) {
        TrackSegment seg;
        readSegment(r, (*track)[i], indexed(at, "track", i), seg);
        // Stops before the push, so that level.track holds only pieces that passed.
        if (r.failed()) return false;
        level.track.push_back(seg);
    }
    // front() is valid because an empty list was refused above.
    const TrackSegment& first = level.track.front();
    if (first.kind != TrackSegment::Kind::Straight || first.length < 20 || first.rise != 0) {
        r.fail(at + ".track[0]", "the start needs a level straight of 20 m at least");
        return false;
    }
    // The limits on single pieces don't bound the sum: four straights of 3000 m pass one by one
    // but make 12000 m.
    const float length = level.length();
    // Bounds the map, and with it the terrain grid the level makes.
    if (!(length <= kMaxLength)) {
        r.fail(at + ".track", "is " + std::to_string(static_cast<int>(length)) +
                                  " m long; at most " +
                                  std::to_string(static_cast<int>(kMaxLength)) + " m");
        return false;
    }
    return true;
}

// Needs level.width and the track to be read already: the first limits `side`, the second gives
// the span and the length quoted in the message.
bool readCoinGroup(Reader& r, const Json& c, const std::string& ct, const LevelSpec& level,
                   Span span, CoinGroup& g) {
    if (!r.object(c, ct, {"at", "from", "every", "count", "side"})) return false;
    if (c.contains("at") == c.contains("from")) {
        r.fail(ct, "needs exactly one of \"at\" (one coin) and \"from\" (a row)");
        return false;
    }
    if (c.contains("at")) {
        // `count` keeps its default of 1 here, so coinCount() counts a single coin without a
        // special case.
        if (!r.num(c, "at", ct, g.from, span.lo, span.hi)) return false;
        if (c.contains("every") || c.contains("count")) {
            r.fail(ct, "a single coin (\"at\") has no \"every\" or \"count\"");
            return false;
        }
    } else {
        if (!r.num(c, "from", ct, g.from, span.lo, span.hi)) return false;
        if (!r.integer(c, "count", ct, g.count, 1, 100, true)) return false;
        // Spacing is required only for two coins or more; a row of one may leave it out.
        if (!r.num(c, "every", ct, g.every, 2, 500, g.count > 1)) return false;
        // Only the gaps count: 5 coins from 30 m, 12 m apart, end at 30 + 12 * 4 = 78 m. The start
        // is already in the span and the spacing isn't negative, so checking the last coin covers
        // the row.
        const double last = g.from + g.every * (g.count - 1);
        if (last > span.hi) {
            r.fail(ct, "the row ends at " + Reader::number(last) + " m, past the finish at " +
                           Reader::number(level.length()) + " m");
            return false;
        }
    }
    // Keeps coins at least 1 m inside the road's edge: a width of 11 allows -4.5 to 4.5. Without
    // "side" the coins stay on the centre line.
    return r.num(c, "side", ct, g.side, -(level.width / 2 - 1), level.width / 2 - 1);
}

bool readCoins(Reader& r, const Json& j, const std::string& at, Span span, LevelSpec& level) {
    if (const Json* coins = r.list(j, "coins", at, false)) {
        if (tooMany(r, at + ".coins", coins->size(), kMaxCoinGroups, "groups")) return false;
        for (size_t i = 0; i < coins->size(); ++i) {
            CoinGroup g;
            if (!readCoinGroup(r, (*coins)[i], indexed(at, "coins", i), level, span, g))
                return false;
            level.coins.push_back(g);
        }
    }
    // The total needs its own check, since 64 groups of 100 coins would each pass and add up to
    // 6400.
    if (const int coins = level.coinCount(); coins > kMaxCoins) {
        r.fail(at + ".coins", "asks for " + std::to_string(coins) + " coins; at most " +
                                  std::to_string(kMaxCoins));
        return false;
    }
    // A null list above may mean no coins or a "coins" of the wrong type; only the reader knows
    // which.
    return !r.failed();
}

// A checkpoint is a bare distance, or {"at": metres, "opens": metres of barrier ahead}.
bool readCheckpoint(Reader& r, const Json& c, const std::string& kt, Span span,
                    CheckpointSpec& cp) {
    // The bare number is wrapped in an object so that it passes through the same range check as
    // the long form. Its error path therefore ends in ".at" although the file has no such key.
    if (c.is_number()) {
        const Json wrapped = {{"at", c}};
        return r.num(wrapped, "at", kt, cp.at, span.lo, span.hi);
    }
    if (!r.object(c, kt, {"at", "opens"}) || !r.num(c, "at", kt, cp.at, span.lo, span.hi, true) ||
        !r.num(c, "opens", kt, cp.opens, 10, 500))
        return false;
    // Zero means no barrier. With {"at": 260, "opens": 40} the barrier stands at 300 m, so the
    // span must reach that far.
    if (cp.opens > 0 && cp.at + cp.opens > span.hi) {
        r.fail(kt + ".opens", "the barrier would stand past the finish");
        return false;
    }
    return true;
}

bool readCheckpoints(Reader& r, const Json& j, const std::string& at, Span span, LevelSpec& level) {
    const Json* chains = r.list(j, "checkpoints", at, false);
    // No "checkpoints" key is fine and leaves the level without chains; a value that isn't a list
    // has already failed.
    if (!chains) return !r.failed();
    if (tooMany(r, at + ".checkpoints", chains->size(), kMaxChains, "chains")) return false;
    for (size_t i = 0; i < chains->size(); ++i) {
        const std::string ct = indexed(at, "checkpoints", i);
        const Json& chain = (*chains)[i];
        if (!chain.is_array() || chain.empty()) {
            r.fail(ct, "expected a list of checkpoints");
            return false;
        }
        if (tooMany(r, ct, chain.size(), kMaxCheckpoints, "checkpoints")) return false;
        // Starts empty for each chain, so spacing is compared within a chain only; checkpoints of
        // different chains may lie close together or coincide.
        std::vector<CheckpointSpec> specs;
        for (size_t k = 0; k < chain.size(); ++k) {
            const std::string kt = ct + "[" + std::to_string(k) + "]";
            CheckpointSpec cp;
            if (!readCheckpoint(r, chain[k], kt, span, cp)) return false;
            if (!specs.empty() && cp.at <= specs.back().at + 10) {
                r.fail(kt, "must lie at least 10 m after the checkpoint before it");
                return false;
            }
            specs.push_back(cp);
        }
        level.checkpoints.push_back(std::move(specs));
    }
    return true;
}

// "water" or "cliff" names the side the fall is on; only water may lie under the road.
bool readCrashSide(Reader& r, const Json& c, const std::string& ct, CrashZone& z) {
    // Relies on readCrashZone having checked that exactly one of the two keys is present: anything
    // without "water" counts as a cliff.
    z.kind = c.contains("water") ? CrashZone::Kind::Water : CrashZone::Kind::Cliff;
    const bool water = z.kind == CrashZone::Kind::Water;
    const char* kindKey = water ? "water" : "cliff";
    std::string side;
    if (!r.text(c, kindKey, ct, side)) return false;
    if (side == "left")
        z.side = CrashZone::Side::Left;
    else if (side == "right")
        z.side = CrashZone::Side::Right;
    else if (side == "both")
        z.side = CrashZone::Side::Both;
    else if (side == "under" && water)
        z.side = CrashZone::Side::Under;
    else {
        // Also reached by a cliff "under" the road, so the list of valid sides in the message
        // depends on the kind.
        r.fail(ct + "." + kindKey,
               "unknown side \"" + side + "\" (left, right, both" + (water ? ", under)" : ")"));
        return false;
    }
    return true;
}

bool readCrashZone(Reader& r, const Json& c, const std::string& ct, Span span, CrashZone& z) {
    if (!r.object(c, ct, {"water", "cliff", "from", "to", "depth"})) return false;
    if (c.contains("water") == c.contains("cliff")) {
        r.fail(ct, "needs exactly one of \"water\" and \"cliff\" (naming the side)");
        return false;
    }
    if (!readCrashSide(r, c, ct, z)) return false;
    if (!r.num(c, "from", ct, z.from, span.lo, span.hi, true)) return false;
    if (!r.num(c, "to", ct, z.to, span.lo, span.hi, true)) return false;
    // Exactly 10 m is enough: a zone from 150 may end at 160. This also refuses a zone whose ends
    // are swapped.
    if (z.to < z.from + 10) {
        r.fail(ct + ".to", "must lie at least 10 m after \"from\"");
        return false;
    }
    // Set before the read because num leaves `z.depth` alone when "depth" is absent: water then
    // lies 4 m down and a cliff's volume 12 m.
    z.depth = z.kind == CrashZone::Kind::Water ? kWaterDepth : kCliffDepth;
    return r.num(c, "depth", ct, z.depth, 3, 60);
}

bool readCrashes(Reader& r, const Json& j, const std::string& at, Span span, LevelSpec& level) {
    const Json* crashes = r.list(j, "crash", at, false);
    if (!crashes) return !r.failed();
    if (tooMany(r, at + ".crash", crashes->size(), kMaxCrashZones, "zones")) return false;
    for (size_t i = 0; i < crashes->size(); ++i) {
        CrashZone z;
        if (!readCrashZone(r, (*crashes)[i], indexed(at, "crash", i), span, z)) return false;
        level.crashes.push_back(z);
    }
    return true;
}

// Has no result of its own; parse looks at the reader afterwards. The order of the steps matters,
// as the coins need the width and everything placed along the road needs the finished track.
void readLevel(Reader& r, const Json& j, const std::string& at, LevelSpec& level) {
    const bool basics = r.object(j, at,
                                 {"seed", "width", "time", "rateUs", "terrain", "track", "coins",
                                  "checkpoints", "crash"}) &&
                        r.integer(j, "seed", at, level.seed, 0, 1 << 30, true) &&
                        r.num(j, "width", at, level.width, LevelDescription::kMinWidth,
                              LevelDescription::kMaxWidth, true) &&
                        r.num(j, "time", at, level.time, 1, 3600, true) &&
                        r.boolean(j, "rateUs", at, level.rateUs);
    if (!basics || !readTerrain(r, j, at, level.terrain) || !readTrack(r, j, at, level)) return;
    // A 200 m track gives 12 to 196 m. The first straight has at least 20 m, so even the shortest
    // track leaves 12 to 16 m and the span is never reversed.
    const Span span{LevelDescription::kStartAt + 6, level.length() - 4};
    // The chain only serves to stop at the first step that fails; its value isn't needed.
    readCoins(r, j, at, span, level) && readCheckpoints(r, j, at, span, level) &&
        readCrashes(r, j, at, span, level);
}

}  // namespace

// Sums the stored lengths, which readSegment has already worked out for turns; a segment built by
// hand must have its length set too. An empty track gives 0.
float LevelSpec::length() const {
    float total = 0;
    for (const TrackSegment& s : track) total += s.length;
    return total;
}

int LevelSpec::coinCount() const {
    int n = 0;
    for (const CoinGroup& g : coins) n += g.count;
    return n;
}

// On failure `error` holds one message and nothing is returned; on success `error` is left as it
// was.
std::optional<LevelDescription> LevelDescription::parse(std::string_view fileName,
                                                        std::string_view text, std::string& error) {
    // The last argument turns exceptions off: bad text comes back as a discarded value, tested
    // next.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = std::string(fileName) + ": not valid JSON";
        return std::nullopt;
    }
    Reader r{std::string(fileName)};
    LevelDescription d;
    d.file = fileName;
    if (r.object(root, "", {"mode", "materials", "surface", "levels"}) &&
        r.integer(root, "mode", "", d.mode, 0, 1, true)) {
        if (auto it = root.find("materials"); it == root.end()) {
            r.fail("materials", "missing");
        } else if (r.object(*it, "materials", {"terrain", "road", "rock", "water"})) {
            // "water" isn't required: left out, it keeps the default name from LevelMaterials. The
            // other three must be given.
            r.text(*it, "terrain", "materials", d.materials.terrain, true) &&
                r.text(*it, "road", "materials", d.materials.road, true) &&
                r.text(*it, "rock", "materials", d.materials.rock, true) &&
                r.text(*it, "water", "materials", d.materials.water);
        }
        if (auto it = root.find("surface"); it != root.end() && !r.failed()) {
            // Deeper than this and the wheels would catch in them.
            r.object(*it, "surface", {"ruts", "bumps"}) &&
                r.num(*it, "ruts", "surface", d.surface.ruts, 0, 0.3) &&
                r.num(*it, "bumps", "surface", d.surface.bumps, 0, 0.3);
        }
        // An earlier error skips the levels altogether, and a missing list fails inside list().
        if (const Json* levels = r.failed() ? nullptr : r.list(root, "levels", "", true)) {
            if (levels->empty()) r.fail("levels", "no levels");
            // The result can be ignored because the loop's condition asks failed(), so neither an
            // empty nor an overlong list is read.
            tooMany(r, "levels", levels->size(), kMaxLevels, "levels");
            for (size_t i = 0; i < levels->size() && !r.failed(); ++i) {
                LevelSpec level;
                readLevel(r, (*levels)[i], "levels[" + std::to_string(i) + "]", level);
                // Pushed even if readLevel failed; that does no harm, since the check after the
                // loop then discards `d` with all its levels.
                d.levels.push_back(std::move(level));
            }
        }
    }
    if (r.failed()) {
        error = r.error();
        return std::nullopt;
    }
    return d;
}

// The whole path serves as the file name, so it is stored in `file` and starts the messages of
// parse as well as those of readFile.
std::optional<LevelDescription> LevelDescription::load(const std::filesystem::path& path,
                                                       std::string& error) {
    const std::optional<std::string> text = JsonReader::readFile(path, error);
    if (!text) return std::nullopt;
    return parse(path.string(), *text, error);
}

}  // namespace game
