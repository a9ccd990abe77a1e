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

using platform::Json;
using Reader = JsonReader;

std::string indexed(const std::string& where, const char* key, size_t i) {
    return where + "." + key + "[" + std::to_string(i) + "]";
}

void readSegment(Reader& r, const Json& j, const std::string& at, TrackSegment& seg) {
    constexpr double kPi = 3.14159265358979;
    if (!r.object(j, at, {"straight", "turn", "radius", "rise"})) return;
    const bool straight = j.contains("straight"), turn = j.contains("turn");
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
        if (std::abs(seg.angle) < 1) {
            r.fail(at + ".turn", "must turn by at least 1 degree");
            return;
        }
        if (!r.num(j, "radius", at, seg.radius, LevelDescription::kMinRadius, 2000, true)) return;
        seg.length = static_cast<float>(std::abs(seg.angle) * kPi / 180 * seg.radius);
    }
    if (!r.num(j, "rise", at, seg.rise, -500, 500)) return;
    if (std::abs(seg.rise) > LevelDescription::kMaxGrade * seg.length + 1e-3f)
        r.fail(at + ".rise", "too steep: " + Reader::number(seg.rise) + " m over " +
                                 Reader::number(seg.length) + " m (at most " +
                                 Reader::number(LevelDescription::kMaxGrade * 100) + " %)");
}

void readLevel(Reader& r, const Json& j, const std::string& at, LevelSpec& level) {
    if (!r.object(j, at,
                  {"seed", "width", "time", "rateUs", "terrain", "track", "coins", "checkpoints",
                   "crash"}))
        return;
    if (!r.integer(j, "seed", at, level.seed, 0, 1 << 30, true)) return;
    if (!r.num(j, "width", at, level.width, LevelDescription::kMinWidth,
               LevelDescription::kMaxWidth, true))
        return;
    if (!r.num(j, "time", at, level.time, 1, 3600, true)) return;
    if (!r.boolean(j, "rateUs", at, level.rateUs)) return;

    if (auto it = j.find("terrain"); it != j.end()) {
        const std::string t = at + ".terrain";
        if (!r.object(*it, t, {"dunes", "wavelength", "mountains"})) return;
        if (!r.num(*it, "dunes", t, level.terrain.dunes, 0, 30)) return;
        if (!r.num(*it, "wavelength", t, level.terrain.wavelength, 10, 1000)) return;
        if (!r.num(*it, "mountains", t, level.terrain.mountains, 0, 200)) return;
    }

    const Json* track = r.list(j, "track", at, true);
    if (!track) return;
    if (track->empty() || track->size() > kMaxPieces) {
        r.fail(at + ".track", "needs from 1 to " + std::to_string(kMaxPieces) + " pieces");
        return;
    }
    for (size_t i = 0; i < track->size(); ++i) {
        TrackSegment seg;
        readSegment(r, (*track)[i], indexed(at, "track", i), seg);
        if (r.failed()) return;
        level.track.push_back(seg);
    }
    const TrackSegment& first = level.track.front();
    if (first.kind != TrackSegment::Kind::Straight || first.length < 20 || first.rise != 0) {
        r.fail(at + ".track[0]", "the start needs a level straight of 20 m at least");
        return;
    }
    const float length = level.length();
    // Bounds the map, and with it the terrain grid the level makes.
    if (!(length <= kMaxLength)) {
        r.fail(at + ".track", "is " + std::to_string(static_cast<int>(length)) + " m long; at most " +
                                  std::to_string(static_cast<int>(kMaxLength)) + " m");
        return;
    }
    // Things along the track sit between the start and the finish, clear of both.
    const double lo = LevelDescription::kStartAt + 6, hi = length - 4;

    if (const Json* coins = r.list(j, "coins", at, false)) {
        if (coins->size() > kMaxCoinGroups)
            return r.fail(at + ".coins", "has " + std::to_string(coins->size()) + " groups; at most " +
                                             std::to_string(kMaxCoinGroups));
        for (size_t i = 0; i < coins->size(); ++i) {
            const Json& c = (*coins)[i];
            const std::string ct = indexed(at, "coins", i);
            if (!r.object(c, ct, {"at", "from", "every", "count", "side"})) return;
            CoinGroup g;
            if (c.contains("at") == c.contains("from")) {
                r.fail(ct, "needs exactly one of \"at\" (one coin) and \"from\" (a row)");
                return;
            }
            if (c.contains("at")) {
                if (!r.num(c, "at", ct, g.from, lo, hi)) return;
                if (c.contains("every") || c.contains("count")) {
                    r.fail(ct, "a single coin (\"at\") has no \"every\" or \"count\"");
                    return;
                }
            } else {
                if (!r.num(c, "from", ct, g.from, lo, hi)) return;
                if (!r.integer(c, "count", ct, g.count, 1, 100, true)) return;
                if (!r.num(c, "every", ct, g.every, 2, 500, g.count > 1)) return;
                const double last = g.from + g.every * (g.count - 1);
                if (last > hi) {
                    r.fail(ct, "the row ends at " + Reader::number(last) +
                                   " m, past the finish at " + Reader::number(length) + " m");
                    return;
                }
            }
            if (!r.num(c, "side", ct, g.side, -(level.width / 2 - 1), level.width / 2 - 1)) return;
            level.coins.push_back(g);
        }
    }

    if (const int coins = level.coinCount(); coins > kMaxCoins)
        return r.fail(at + ".coins", "asks for " + std::to_string(coins) + " coins; at most " +
                                         std::to_string(kMaxCoins));

    if (const Json* chains = r.list(j, "checkpoints", at, false)) {
        if (chains->size() > kMaxChains)
            return r.fail(at + ".checkpoints", "has " + std::to_string(chains->size()) +
                                                   " chains; at most " + std::to_string(kMaxChains));
        for (size_t i = 0; i < chains->size(); ++i) {
            const std::string ct = indexed(at, "checkpoints", i);
            const Json& chain = (*chains)[i];
            if (!chain.is_array() || chain.empty()) {
                r.fail(ct, "expected a list of checkpoints");
                return;
            }
            if (chain.size() > kMaxCheckpoints)
                return r.fail(ct, "has " + std::to_string(chain.size()) + " checkpoints; at most " +
                                      std::to_string(kMaxCheckpoints));
            std::vector<CheckpointSpec> specs;
            for (size_t k = 0; k < chain.size(); ++k) {
                const std::string kt = ct + "[" + std::to_string(k) + "]";
                CheckpointSpec cp;
                if (chain[k].is_number()) {
                    const Json wrapped = {{"at", chain[k]}};
                    if (!r.num(wrapped, "at", kt, cp.at, lo, hi)) return;
                } else {
                    if (!r.object(chain[k], kt, {"at", "opens"})) return;
                    if (!r.num(chain[k], "at", kt, cp.at, lo, hi, true)) return;
                    if (!r.num(chain[k], "opens", kt, cp.opens, 10, 500)) return;
                    if (cp.opens > 0 && cp.at + cp.opens > hi) {
                        r.fail(kt + ".opens", "the barrier would stand past the finish");
                        return;
                    }
                }
                if (!specs.empty() && cp.at <= specs.back().at + 10) {
                    r.fail(kt, "must lie at least 10 m after the checkpoint before it");
                    return;
                }
                specs.push_back(cp);
            }
            level.checkpoints.push_back(std::move(specs));
        }
    }

    if (const Json* crashes = r.list(j, "crash", at, false)) {
        if (crashes->size() > kMaxCrashZones)
            return r.fail(at + ".crash", "has " + std::to_string(crashes->size()) + " zones; at most " +
                                             std::to_string(kMaxCrashZones));
        for (size_t i = 0; i < crashes->size(); ++i) {
            const Json& c = (*crashes)[i];
            const std::string ct = indexed(at, "crash", i);
            if (!r.object(c, ct, {"water", "cliff", "from", "to", "depth"})) return;
            CrashZone z;
            if (c.contains("water") == c.contains("cliff")) {
                r.fail(ct, "needs exactly one of \"water\" and \"cliff\" (naming the side)");
                return;
            }
            z.kind = c.contains("water") ? CrashZone::Kind::Water : CrashZone::Kind::Cliff;
            const char* kindKey = z.kind == CrashZone::Kind::Water ? "water" : "cliff";
            std::string side;
            if (!r.text(c, kindKey, ct, side)) return;
            if (side == "left")
                z.side = CrashZone::Side::Left;
            else if (side == "right")
                z.side = CrashZone::Side::Right;
            else if (side == "both")
                z.side = CrashZone::Side::Both;
            else if (side == "under" && z.kind == CrashZone::Kind::Water)
                z.side = CrashZone::Side::Under;
            else {
                r.fail(ct + "." + kindKey,
                       "unknown side \"" + side + "\" (left, right, both" +
                           (z.kind == CrashZone::Kind::Water ? ", under)" : ")"));
                return;
            }
            if (!r.num(c, "from", ct, z.from, lo, hi, true)) return;
            if (!r.num(c, "to", ct, z.to, lo, hi, true)) return;
            if (z.to < z.from + 10) {
                r.fail(ct + ".to", "must lie at least 10 m after \"from\"");
                return;
            }
            z.depth = z.kind == CrashZone::Kind::Water ? 4.0f : 12.0f;
            if (!r.num(c, "depth", ct, z.depth, 3, 60)) return;
            level.crashes.push_back(z);
        }
    }
}

}  // namespace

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

std::optional<LevelDescription> LevelDescription::parse(std::string_view fileName,
                                                        std::string_view text, std::string& error) {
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
        if (const Json* levels = r.failed() ? nullptr : r.list(root, "levels", "", true)) {
            if (levels->empty()) r.fail("levels", "no levels");
            if (levels->size() > kMaxLevels)
                r.fail("levels", "has " + std::to_string(levels->size()) + " levels; at most " +
                                     std::to_string(kMaxLevels));
            for (size_t i = 0; i < levels->size() && !r.failed(); ++i) {
                LevelSpec level;
                readLevel(r, (*levels)[i], "levels[" + std::to_string(i) + "]", level);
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

std::optional<LevelDescription> LevelDescription::load(const std::filesystem::path& path,
                                                       std::string& error) {
    const std::optional<std::string> text = JsonReader::readFile(path, error);
    if (!text) return std::nullopt;
    return parse(path.string(), *text, error);
}

}  // namespace game
