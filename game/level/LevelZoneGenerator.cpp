#include "LevelZoneGenerator.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "TrackLayout.h"
#include "TrackTerrain.h"
#include "platform/runtime/StopRequest.h"

namespace game {

namespace {

using platform::Json;

constexpr float kPi = 3.14159265358979f;
constexpr float kCarHeight = 1.2f;   // markers sit where the car's centre is dropped
constexpr float kCoinHeight = 1.0f;  // about the chassis' centre over the road
constexpr float kCoinSize = 1.8f;
constexpr float kGateHeight = 6;  // triggers tall enough to enclose the chassis
constexpr float kGateDepth = 3;
// Crash volumes follow bends in pieces this long, and run up to kLongestPiece pieces as one
// where the road stays straight (turning less than kStraightHeading radians) and level (rising
// less than kLevelRise metres). A zone's last stretch shorter than kShortestPiece gets no piece.
constexpr float kPieceLength = 8;
constexpr float kLongestPiece = 5 * kPieceLength;
constexpr float kStraightHeading = 0.02f;
constexpr float kLevelRise = 1;
constexpr float kShortestPiece = 0.5f;
constexpr int kHeightSamples =
    4;  // intervals a piece is sampled in for its lowest and highest road
// A drop's volume starts this far past the shoulder, so wheels over the edge do not trip it;
// every volume ends this far inside the pit's far edge.
constexpr float kCliffMargin = 2;
constexpr float kPitInset = 1;
// The volume's top: over water this far above the surface (a splash), in a drop this far
// above its floor (the car lies there); it reaches this far below the pit's floor.
constexpr float kWaterTrip = 0.5f;
constexpr float kCliffTrip = 2.5f;
constexpr float kBelowFloor = 1;
constexpr float kPieceOverlap = 0.5f;   // pieces run this much longer, so no gap opens between two
constexpr float kFallBelowGround = 25;  // the falling-off floor, under the lowest ground
constexpr float kRutTrack = 0.8f;  // ruts run where the wheels of a car on the centre line roll
constexpr float kBarrierHeight = 2.5f;  // over the road where it stands
// Each kind of place has its own outline as well as its colour and pattern, so a player who
// cannot tell the colours apart still can: a checkpoint's gate carries a diamond over its beam,
// the finish a banner under it, and the edge beside a crash zone short posts.
constexpr float kSignSize = 1.6f;
constexpr float kBannerHeight = 1.5f;
constexpr float kCrashPostSpacing = 10;
constexpr float kCrashPostHeight = 1.6f;
constexpr float kCrashPostWidth = 0.5f;
constexpr float kCrashPostOut = 0.8f;  // past the road's edge, on its shoulder

// Centimetres are plenty, and short numbers keep the scene small.
Json num(double v) {
    return std::round(v * 100) / 100;
}
Json vec(glm::vec3 v) {
    return Json::array({num(v.x), num(v.y), num(v.z)});
}
Json reserved(size_t n) {
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(n);
    return a;
}
Json yaw(float heading) {
    return Json::array({0, num(heading * 180 / kPi), 0});
}

std::string twoDigits(size_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02zu", n);
    return buf;
}

std::string zoneId(int mode, size_t k) {
    return "m" + std::to_string(mode) + "_level" + std::to_string(k);
}

// A zone's object as the level controller finds it, built whole or left an empty shell.
Json zoneShell(int mode, size_t k) {
    return Json{{"id", zoneId(mode, k)}, {"name", "Level" + twoDigits(k + 1)}, {"active", false}};
}

Json component(const char* type, Json fields) {
    return Json{{"type", type}, {"fields", std::move(fields)}};
}

Json renderer(const char* mesh, glm::vec3 size, const std::string& material, bool shadow = true) {
    Json f{{"mesh", mesh}};
    if (size != glm::vec3(1.0f)) f["size"] = vec(size);
    f["materials"] = Json::array({material});
    f["castShadow"] = shadow;
    return component("MeshRenderer", std::move(f));
}

Json box(const std::string& name, glm::vec3 position, glm::vec3 size, const std::string& material,
         bool shadow = true) {
    return Json{{"name", name},
                {"position", vec(position)},
                {"components", Json::array({renderer("box", size, material, shadow)})}};
}

Json trigger(glm::vec3 size) {
    return component("BoxCollider", Json{{"isTrigger", true}, {"size", vec(size)}});
}

// What a gate carries besides its posts and beam.
enum class Crest { Sign, Banner };

// Two posts and a beam across a road of the given width, standing on y = 0 of their parent,
// with a diamond sign on the beam (a checkpoint) or a banner hanging under it (the finish).
Json arch(const std::string& name, float width, float bottom, const std::string& material,
          Crest crest) {
    const float x = width / 2 + 0.8f, h = kGateHeight - 0.5f;
    Json parts =
        Json::array({box("PostL", {-x, bottom + h / 2, 0}, {0.5f, h, 0.5f}, material),
                     box("PostR", {x, bottom + h / 2, 0}, {0.5f, h, 0.5f}, material),
                     box("Beam", {0, bottom + h, 0}, {2 * x + 0.5f, 0.6f, 0.5f}, material)});
    if (crest == Crest::Sign) {
        Json sign = box("Sign", {0, bottom + h + 0.3f + kSignSize * 0.7f, 0},
                        {kSignSize, kSignSize, 0.3f}, material);
        sign["rotation"] = Json::array({0, 0, 45});
        parts.push_back(std::move(sign));
    } else {
        parts.push_back(box("Banner", {0, bottom + h - 0.3f - kBannerHeight / 2, 0},
                            {2 * x - 0.5f, kBannerHeight, 0.2f}, material));
    }
    return Json{{"name", name}, {"children", std::move(parts)}};
}

struct Zone {
    const LevelDescription& d;
    const LevelSpec& level;
    const TrackLayout layout;
    const TrackTerrain terrain;
    std::string id;
    std::string ground;

    Zone(const LevelDescription& desc, size_t k)
        : d(desc),
          level(desc.levels[k]),
          layout(level),
          terrain(level, layout),
          id(zoneId(desc.mode, k)) {}

    std::string ref(const std::string& suffix) const { return "#" + id + "_" + suffix; }

    Json marker(const char* name, const char* suffix, float s) const {
        const TrackSample t = layout.at(s);
        return Json{{"id", id + "_" + suffix},
                    {"name", name},
                    {"position", vec(t.position + glm::vec3(0, kCarHeight, 0))},
                    {"rotation", yaw(t.heading)}};
    }

    Json terrainObject() const {
        Json heights = reserved(terrain.heights().size());
        for (float h : terrain.heights()) heights.push_back(num(h));
        return Json{
            {"name", "Terrain"},
            {"position", vec(terrain.origin())},
            {"components",
             Json::array({component("HeightfieldCollider", Json{{"columns", terrain.columns()},
                                                                {"rows", terrain.rows()},
                                                                {"spacing", TrackTerrain::kSpacing},
                                                                {"heights", std::move(heights)}}),
                          renderer("collider", glm::vec3(1.0f), d.materials.terrain, false)})}};
    }

    // The far ground round the grid, on to the horizon.
    Json horizonObject() const {
        const TrackTerrain::Mesh& m = terrain.horizon();
        Json vertices = reserved(m.vertices.size());
        for (const glm::vec3& p : m.vertices) vertices.push_back(vec(p));
        Json indices(m.indices);
        return Json{
            {"name", "Horizon"},
            {"position", vec(terrain.origin())},
            {"components",
             Json::array({component("MeshCollider", Json{{"vertices", std::move(vertices)},
                                                         {"indices", std::move(indices)}}),
                          renderer("collider", glm::vec3(1.0f), d.materials.terrain, false)})}};
    }

    // Where the ground lies lower than a shoulder's edge (beside a road that climbs, or in a
    // tight bend), the shoulder runs on down at its slope until it meets the ground, so there
    // is no step up onto the road and no gap under it.
    glm::vec3 shoulderFoot(glm::vec3 edge, glm::vec3 outwards) const {
        constexpr float kSlope = TrackTerrain::kBankDrop / TrackTerrain::kBank;
        float out = 0;
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p = edge + outwards * out;
            if (terrain.shapedByCrashAt(p.x, p.z)) break;  // a drop stays a drop
            const float below = edge.y - kSlope * out - terrain.heightAt(p.x, p.z);
            if (below <= 0.02f) break;
            out = std::min(out + below / kSlope, 2 * TrackTerrain::kBank);
        }
        return edge + outwards * out - glm::vec3(0, kSlope * out, 0);
    }

    // The road as a ribbon with sloping shoulders: shoulder, edge, the wheel ruts if the mode
    // has them, edge, shoulder across at every sample of the centre line, each row a little up
    // or down where the mode's road is bumpy.
    Json trackObject() const {
        const auto& samples = layout.samples();
        const float half = level.width / 2;
        const TrackSurface& surface = d.surface;
        std::vector<float> across{-half - TrackTerrain::kBank, -half};
        std::vector<float> drop{-TrackTerrain::kBankDrop, 0};
        if (surface.ruts > 0) {
            across.insert(across.end(), {-kRutTrack, 0, kRutTrack});
            drop.insert(drop.end(), {-surface.ruts, 0, -surface.ruts});
        }
        across.insert(across.end(), {half, half + TrackTerrain::kBank});
        drop.insert(drop.end(), {0, -TrackTerrain::kBankDrop});
        const int k = static_cast<int>(across.size());

        Json vertices = reserved(samples.size() * static_cast<size_t>(k));
        uint32_t noise = static_cast<uint32_t>(level.seed) * 2246822519u + 7u;
        for (const TrackSample& t : samples) {
            const glm::vec3 side = TrackLayout::side(t.heading);
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The start and the run-out stay level, so the car is set down on a flat road.
            const bool flat = t.s < LevelDescription::kStartAt + 4 || t.s > layout.finish();
            const float bump =
                flat ? 0.0f : surface.bumps * (static_cast<float>(noise >> 8) / 8388608.0f - 1);
            for (int c = 0; c < k; ++c) {
                const bool shoulder = c == 0 || c == k - 1;
                glm::vec3 p = t.position + side * across[static_cast<size_t>(c)] +
                              glm::vec3(0, drop[static_cast<size_t>(c)] + (shoulder ? 0 : bump), 0);
                if (shoulder) p = shoulderFoot(p, side * (c == 0 ? -1.0f : 1.0f));
                vertices.push_back(vec(p));
            }
        }
        return Json{
            {"name", "Track"},
            {"components",
             Json::array(
                 {component("MeshCollider", Json{{"vertices", std::move(vertices)}, {"across", k}}),
                  renderer("collider", glm::vec3(1.0f), d.materials.road, false)})}};
    }

    Json coins(int& placed) const {
        Json list = Json::array();
        for (const CoinGroup& g : level.coins)
            for (int i = 0; i < g.count; ++i) {
                const TrackSample t = layout.at(g.from + g.every * static_cast<float>(i));
                const glm::vec3 p = t.position + TrackLayout::side(t.heading) * g.side +
                                    glm::vec3(0, kCoinHeight, 0);
                ++placed;
                Json disc{{"name", "Disc"},
                          {"rotation", Json::array({90, 0, 0})},
                          {"components",
                           Json::array({renderer("cylinder", {1.2f, 0.15f, 1.2f}, "coin")})}};
                list.push_back(
                    Json{{"name", "Coin" + twoDigits(static_cast<size_t>(placed))},
                         {"tag", "coins"},
                         {"position", vec(p)},
                         {"rotation", yaw(t.heading)},
                         {"components", Json::array({trigger(glm::vec3(kCoinSize)),
                                                     component("Rotator", Json{{"y", 20}})})},
                         {"children", Json::array({std::move(disc)})}});
            }
        return Json{{"name", "Coins"}, {"children", std::move(list)}};
    }

    void checkpoints(Json& gates, Json& barriers) const {
        Json list = Json::array(), walls = Json::array();
        size_t n = 0, barrierCount = 0;
        const float bottom = -kGateHeight / 2;  // the trigger's object sits at its centre
        for (const auto& chain : level.checkpoints) {
            const size_t first = n + 1;
            for (size_t i = 0; i < chain.size(); ++i) {
                const size_t k = first + i;
                const bool last = i + 1 == chain.size();
                const TrackSample t = layout.at(chain[i].at);
                const std::string cp = "cp" + twoDigits(k), gate = "gate" + twoDigits(k);
                Json disable = Json::array();
                if (!last) disable.push_back(ref("gate" + twoDigits(k + 1)));
                if (chain[i].opens > 0) {
                    const std::string bar = "barrier" + twoDigits(++barrierCount);
                    disable.push_back(ref(bar));
                    const TrackSample b = layout.at(chain[i].at + chain[i].opens);
                    // Across the open ground too, into the ridges at either end, and down into
                    // the ground wherever it dips.
                    const glm::vec3 side = TrackLayout::side(b.heading);
                    const float road = level.width / 2 + TrackTerrain::kBank + 0.5f;
                    const float reach = 4 * TrackTerrain::kSpacing;
                    const float left =
                        std::max(road, terrain.openReach(b.position, -side, reach)) + 2;
                    const float right =
                        std::max(road, terrain.openReach(b.position, side, reach)) + 2;
                    float bottom = b.position.y;
                    for (float x = -left; x <= right; x += 1) {
                        const glm::vec3 p = b.position + side * x;
                        bottom = std::min(bottom, terrain.heightAt(p.x, p.z) - 1);
                    }
                    const float top = b.position.y + kBarrierHeight;
                    const glm::vec3 size(left + right, top - bottom, 1.0f);
                    const glm::vec3 centre = b.position + side * ((right - left) / 2);
                    walls.push_back(
                        Json{{"id", id + "_" + bar},
                             {"name", "Barrier" + twoDigits(barrierCount)},
                             {"position", vec({centre.x, (top + bottom) / 2, centre.z})},
                             {"rotation", yaw(b.heading)},
                             {"components",
                              Json::array({component("BoxCollider", Json{{"size", vec(size)}}),
                                           renderer("box", size, d.materials.barrier)})}});
                }
                const glm::vec3 centre = t.position + glm::vec3(0, kGateHeight / 2 - 0.5f, 0);
                list.push_back(Json{
                    {"id", id + "_" + cp},
                    {"name", "Checkpoint" + twoDigits(k)},
                    {"active", i == 0},
                    {"position", vec(centre)},
                    {"rotation", yaw(t.heading)},
                    {"components",
                     Json::array(
                         {trigger({level.width + 2, kGateHeight, kGateDepth}),
                          component("Checkpoint",
                                    Json{{"nextCheckpoint",
                                          last ? Json() : Json(ref("cp" + twoDigits(k + 1)))},
                                         {"NoPoint", last},
                                         {"EnableObjects", Json::array({ref(gate)})},
                                         {"DisableObject", std::move(disable)}})})},
                    {"children", Json::array({arch("Arch", level.width, bottom,
                                                   d.materials.checkpointLit, Crest::Sign)})}});
                // The unlit gate marks a checkpoint still ahead, and one already passed.
                Json dim = arch("Gate" + twoDigits(k), level.width, 0, d.materials.checkpoint,
                                Crest::Sign);
                dim["id"] = id + "_" + gate;
                dim["active"] = i != 0;
                dim["position"] = vec(t.position);
                dim["rotation"] = yaw(t.heading);
                list.push_back(std::move(dim));
            }
            n += chain.size();
        }
        gates = Json{{"name", "Checkpoints"}, {"children", std::move(list)}};
        barriers = Json{{"name", "Barriers"}, {"children", std::move(walls)}};
    }

    Json finish() const {
        const TrackSample t = layout.at(layout.finish());
        return Json{
            {"name", "Finish"},
            {"tag", "success"},
            {"position", vec(t.position + glm::vec3(0, kGateHeight / 2 - 0.5f, 0))},
            {"rotation", yaw(t.heading)},
            {"components", Json::array({trigger({level.width + 2, kGateHeight, kGateDepth})})},
            {"children", Json::array({arch("Arch", level.width, -kGateHeight / 2,
                                           d.materials.finish, Crest::Banner)})}};
    }

    // Crash volumes at the bottom of each zone's pits, in pieces that follow the road.
    Json crashes() const {
        Json list = Json::array();
        size_t n = 0;
        const float half = level.width / 2;
        for (const CrashZone& z : level.crashes) {
            // Long pieces where the road runs straight, short ones where it bends.
            std::vector<float> cuts{z.from};
            while (cuts.back() < z.to - kShortestPiece) {
                const float s0 = cuts.back();
                float len = kPieceLength;
                while (len < kLongestPiece && s0 + len < z.to &&
                       std::abs(layout.at(s0 + len).heading - layout.at(s0).heading) <
                           kStraightHeading &&
                       std::abs(layout.at(s0 + len).position.y - layout.at(s0).position.y) <
                           kLevelRise)
                    len += kPieceLength;
                cuts.push_back(std::min(s0 + len, z.to));
            }
            for (size_t p = 0; p + 1 < cuts.size(); ++p) {
                const float s0 = cuts[p], step = cuts[p + 1] - cuts[p];
                const TrackSample mid = layout.at(s0 + step / 2);
                float low = 1e30f, high = -1e30f;
                for (float s = s0; s <= s0 + step + 0.01f; s += step / kHeightSamples) {
                    low = std::min(low, layout.at(s).position.y);
                    high = std::max(high, layout.at(s).position.y);
                }
                // The pit runs out from the shoulder; under a bridge it spans the whole gap.
                const bool under = z.side == CrashZone::Side::Under;
                const bool water = z.kind == CrashZone::Kind::Water;
                const float shoulder = half + TrackTerrain::kBank;
                const float inner =
                    under ? 0 : shoulder + (water ? TrackTerrain::kWaterEdge : kCliffMargin);
                const float outer = shoulder + TrackTerrain::kPitWidth - kPitInset;
                const float bed =
                    water ? (under ? TrackTerrain::kWaterBedUnder : TrackTerrain::kWaterBed) : 0.0f;
                const float floor = low - z.depth - bed;
                const float top = high - z.depth + (water ? kWaterTrip : kCliffTrip);
                std::vector<float> sides;
                if (under) sides = {0};
                if (z.side == CrashZone::Side::Left || z.side == CrashZone::Side::Both)
                    sides.push_back(-1);
                if (z.side == CrashZone::Side::Right || z.side == CrashZone::Side::Both)
                    sides.push_back(1);
                // On the outside of a bend the pit's far edge runs longer than the road.
                const float turn =
                    std::remainder(layout.at(s0 + step).heading - layout.at(s0).heading, 2 * kPi);
                for (float sign : sides) {
                    const float across = under ? 2 * outer : outer - inner;
                    const float offset = under ? 0 : sign * (inner + outer) / 2;
                    const bool outside = under || sign * turn < 0;
                    const float length =
                        step + (outside ? outer * std::abs(turn) : 0.0f) + kPieceOverlap;
                    const glm::vec3 size(across, top - floor + kBelowFloor, length);
                    const glm::vec3 centre = mid.position + TrackLayout::side(mid.heading) * offset;
                    const glm::vec3 at(centre.x, (floor - kBelowFloor + top) / 2, centre.z);
                    Json children = Json::array();
                    if (water) {
                        children.push_back(
                            Json{{"name", "Surface"},
                                 {"position", vec({0, top - kWaterTrip - at.y, 0})},
                                 // As long as the road: longer, the see-through pieces overlap.
                                 {"components",
                                  Json::array({renderer("plane", {size.x, 1, step + kPieceOverlap},
                                                        d.materials.water, false)})}});
                    }
                    Json piece{
                        {"name", (water ? "Water" : "Drop") + twoDigits(++n)},
                        {"position", vec(at)},
                        {"rotation", yaw(mid.heading)},
                        {"components",
                         Json::array({trigger(size),
                                      component("TriggerRelay",
                                                Json{{"target",
                                                      ground.empty() ? Json() : Json(ground)}})})}};
                    if (!children.empty()) piece["children"] = std::move(children);
                    if (water) piece["tag"] = "water";  // the fail panel tells a splash from a fall
                    list.push_back(std::move(piece));
                }
            }
        }
        list.push_back(fallVolume());
        return Json{{"name", "Crash"}, {"children", std::move(list)}};
    }

    // Drawn only: striped posts along the road's edge beside each crash zone (both edges over a
    // gap the road bridges), so the danger reads by its outline and pattern.
    Json crashPosts() const {
        Json list = Json::array();
        size_t n = 0;
        const float out = level.width / 2 + kCrashPostOut;
        for (const CrashZone& z : level.crashes) {
            std::vector<float> sides;
            if (z.side != CrashZone::Side::Right) sides.push_back(-1);
            if (z.side != CrashZone::Side::Left) sides.push_back(1);
            for (float s = z.from; s <= z.to + 0.01f; s += kCrashPostSpacing) {
                const TrackSample t = layout.at(s);
                for (float sign : sides) {
                    const glm::vec3 at = t.position + TrackLayout::side(t.heading) * (sign * out) +
                                         glm::vec3(0, kCrashPostHeight / 2 - 0.3f, 0);
                    Json post = box("Post" + twoDigits(++n), at,
                                    {kCrashPostWidth, kCrashPostHeight, kCrashPostWidth},
                                    d.materials.crashMarker, false);
                    post["rotation"] = yaw(t.heading);
                    list.push_back(std::move(post));
                }
            }
        }
        return Json{{"name", "CrashPosts"}, {"children", std::move(list)}};
    }

    // Under the map: a floor well below the zone's lowest ground and wider than it, so a
    // vehicle that somehow falls through is caught within a second or two.
    Json fallVolume() const {
        float lowest = 1e30f;
        for (float h : terrain.heights()) lowest = std::min(lowest, h);
        for (const glm::vec3& p : terrain.horizon().vertices) lowest = std::min(lowest, p.y);
        const glm::vec3 o = terrain.origin();
        const float width = (terrain.columns() - 1) * TrackTerrain::kSpacing;
        const float depth = (terrain.rows() - 1) * TrackTerrain::kSpacing;
        const float margin = TrackTerrain::kHorizon + 100;
        const glm::vec3 size(width + 2 * margin, 10, depth + 2 * margin);
        const glm::vec3 centre(o.x + width / 2, o.y + lowest - kFallBelowGround - size.y / 2,
                               o.z + depth / 2);
        return Json{
            {"name", "Fall"},
            {"position", vec(centre)},
            {"components",
             Json::array({trigger(size),
                          component("TriggerRelay",
                                    Json{{"target", ground.empty() ? Json() : Json(ground)}})})}};
    }

    // Boulders well off the road, for something to steer by; solid, and never in a pit.
    Json rocks() const {
        Json list = Json::array();
        uint32_t h = static_cast<uint32_t>(level.seed) * 2654435761u + 12345u;
        auto next = [&h] {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            return static_cast<float>(h >> 8) / 16777216.0f;
        };
        const float half = level.width / 2;
        size_t n = 0;
        for (float s = 30; s < layout.length(); s += 45) {
            const float r = next(), side = next() < 0.5f ? -1.0f : 1.0f, size = 2 + 3 * next();
            const TrackSample t = layout.at(s);
            const glm::vec3 p =
                t.position + TrackLayout::side(t.heading) * side * (half + 14 + 14 * r);
            if (terrain.roadDistanceAt(p.x, p.z) < half + 12 + size ||
                terrain.shapedByCrashAt(p.x, p.z) || terrain.ridgeAt(p.x, p.z))
                continue;
            const float ground = terrain.heightAt(p.x, p.z);
            const glm::vec3 extent(size, size * 0.7f, size * 0.9f);
            list.push_back(Json{
                {"name", "Rock" + twoDigits(++n)},
                {"position", vec({p.x, ground + extent.y * 0.35f, p.z})},
                {"rotation", yaw(next() * 2 * kPi)},
                {"components", Json::array({component("BoxCollider", Json{{"size", vec(extent)}}),
                                            renderer("box", extent, d.materials.rock)})}});
        }
        // Boulders where two stretches pass too close for a ridge between them.
        size_t b = 0;
        for (const TrackTerrain::Boulder& boulder : terrain.boulders())
            list.push_back(
                Json{{"name", "Boulder" + twoDigits(++b)},
                     {"position", vec(boulder.base + glm::vec3(0, boulder.size.y / 2 - 1, 0))},
                     {"components",
                      Json::array({component("BoxCollider", Json{{"size", vec(boulder.size)}}),
                                   renderer("box", boulder.size, d.materials.rock)})}});
        return Json{{"name", "Rocks"}, {"children", std::move(list)}};
    }
};

}  // namespace

Json generateLevelZone(const LevelDescription& description, size_t k, const std::string& controller,
                       const std::string& ground) {
    Zone z(description, k);
    z.ground = ground;
    const LevelSpec& level = description.levels[k];

    Json points = reserved(z.layout.samples().size());
    for (const TrackSample& t : z.layout.samples()) points.push_back(vec(t.position));

    int coinCount = 0;
    Json coins = z.coins(coinCount);
    Json gates, barriers;
    z.checkpoints(gates, barriers);

    Json children = Json::array();
    children.push_back(z.marker("Start", "start", LevelDescription::kStartAt));
    children.push_back(z.marker("End", "end", z.layout.finish()));
    children.push_back(z.terrainObject());
    children.push_back(z.horizonObject());
    children.push_back(z.trackObject());
    children.push_back(std::move(coins));
    children.push_back(std::move(gates));
    children.push_back(z.finish());
    children.push_back(z.crashes());
    children.push_back(z.crashPosts());
    children.push_back(std::move(barriers));
    children.push_back(z.rocks());

    Json manager{{"levelS", z.ref("start")},
                 {"levelE", z.ref("end")},
                 {"GM", controller.empty() ? Json() : Json(controller)},
                 {"totalCoins", coinCount},
                 {"totalTime", level.time},
                 {"rateUs", level.rateUs},
                 {"EnableObjects", Json::array()},
                 {"DisableObjects", Json::array()}};
    Json zone = zoneShell(description.mode, k);
    zone["components"] = Json::array({component("LevelManager", std::move(manager)),
                                      component("TrackPath", Json{{"points", std::move(points)}})});
    zone["children"] = std::move(children);
    return zone;
}

namespace {

// The cores this process may run on (a container or taskset may allow fewer than the machine has).
size_t usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

Json generateLevelZones(const Json& request, const std::filesystem::path& dataRoot,
                        std::string& error) {
    auto text = [&](const char* key, std::string& out, bool required) {
        auto it = request.find(key);
        if (it == request.end()) {
            if (required) error = std::string("LevelZones: the request needs \"") + key + "\"";
            return !required;
        }
        if (!it->is_string()) {
            error = std::string("LevelZones: \"") + key + "\" must be a string";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    std::string source, controller, ground;
    if (!text("source", source, true) || !text("controller", controller, false) ||
        !text("ground", ground, false))
        return Json();
    // The scene file names it: it may only name a file under the data folder.
    if (source.empty() || !platform::codec::isValidAssetName(source)) {
        error = "LevelZones: \"" + source + "\" is not a file under the data folder";
        return Json();
    }
    std::optional<LevelDescription> d = LevelDescription::load(dataRoot / source, error);
    if (!d) return Json();
    if (auto it = request.find("mode"); it != request.end()) {
        if (!it->is_number_integer() || it->get<int>() != d->mode) {
            error = (dataRoot / source).string() + ": holds mode " + std::to_string(d->mode) +
                    ", but the request asks for mode " + it->dump();
            return Json();
        }
    }
    // A run plays one zone per load (every level change loads the scene again), so with the
    // played zone known the others are left as empty shells: the list keeps its length and
    // order, and the load holds one zone's roads instead of forty.
    std::optional<size_t> played;
    if (auto m = request.find("playedMode"), l = request.find("playedLevel");
        m != request.end() && l != request.end()) {
        if (!m->is_number_integer() || !l->is_number_integer()) {
            error = "LevelZones: \"playedMode\" and \"playedLevel\" must be whole numbers";
            return Json();
        }
        played = m->get<int>() == d->mode ? playedZone(l->get<int>(), d->levels.size())
                                          : d->levels.size();
    }
    // Zones share nothing, so they are built side by side; each lands in its own slot, which
    // keeps the output the same whatever the timing.
    std::vector<Json> built(d->levels.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < built.size() && !platform::stopRequested(); k = next++)
            built[k] = !played || *played == k ? generateLevelZone(*d, k, controller, ground)
                                               : zoneShell(d->mode, k);
    };
    // A load that plays one zone builds only that one: the shells need no helpers.
    const size_t helpers = played ? 0 : std::min<size_t>(usableCores(), 8) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::min(helpers, built.size()); ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (platform::stopRequested()) {
        error = "LevelZones: stopped, the program is ending";
        return Json();
    }
    Json zones = reserved(built.size());
    for (Json& z : built) zones.push_back(std::move(z));
    return zones;
}

size_t playedZone(int storedLevel, size_t zones) {
    if (zones == 0 || storedLevel < 0) return 0;
    return std::min(static_cast<size_t>(storedLevel), zones - 1);
}

}  // namespace game
