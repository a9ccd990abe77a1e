// The open ground of every level, read from its generated zone: off the road a car may wander,
// but it can never cut out a stretch of the track, and never drive round a barrier.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZoneJson.h"
#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"

namespace {

using platform::Json;
using zonejson::child;
using zonejson::componentOf;
using zonejson::listOf;
using zonejson::vec;

// What a 4x4 cannot drive up or across: ground steeper than its tyres grip (the car's friction
// slip of 2), for more than a car's length (OffRoad.TheCarClimbsDunesButNotRidges shows it).
constexpr float kGrip = 2.0f;
constexpr float kCarLength = 4;
// A shortcut: leaving the road somewhere and coming back to it having covered less than
// 1/kGain of the track skipped, with kSlack metres to spare for leaving and rejoining.
constexpr float kGain = 1.5f;
constexpr float kSlack = 40;

// A box's footprint on the ground and its height range.
struct Box {
    glm::vec2 centre{0.0f}, half{0.0f};
    glm::vec2 across{1, 0}, along{0, 1};  // its local x and z in the ground plane
    float bottom = 0, top = 0;

    glm::vec2 local(glm::vec2 p) const {
        return {glm::dot(p - centre, across), glm::dot(p - centre, along)};
    }
    bool covers(glm::vec2 p) const {
        const glm::vec2 l = local(p);
        return std::abs(l.x) <= half.x && std::abs(l.y) <= half.y;
    }
    // Whether a car on the ground at p would be inside it.
    bool holds(glm::vec2 p, float ground) const {
        return covers(p) && ground >= bottom - 0.5f && ground <= top;
    }
    // Whether the segment from a to b passes over the footprint (Liang-Barsky).
    bool crosses(glm::vec2 a, glm::vec2 b) const {
        const glm::vec2 p = local(a), d = local(b) - p;
        float t0 = 0, t1 = 1;
        for (int k = 0; k < 2; ++k)
            for (float sign : {-1.0f, 1.0f}) {
                const float q = half[k] - sign * p[k], step = sign * d[k];
                if (step == 0) {
                    if (q < 0) return false;
                } else if (step > 0) {
                    t1 = std::min(t1, q / step);
                } else {
                    t0 = std::max(t0, q / step);
                }
            }
        return t0 <= t1;
    }
};

std::optional<Box> boxOf(const Json& o, bool trigger) {
    const Json* c = componentOf(o, "BoxCollider");
    if (!c || c->value("isTrigger", false) != trigger) return std::nullopt;
    const glm::vec3 size = vec((*c)["size"]), at = vec(o["position"]);
    const float yaw = o.contains("rotation") ? glm::radians(o["rotation"][1].get<float>()) : 0.0f;
    Box b;
    b.centre = {at.x, at.z};
    b.half = glm::vec2(size.x, size.z) / 2.0f;
    b.across = {std::cos(yaw), -std::sin(yaw)};
    b.along = {std::sin(yaw), std::cos(yaw)};
    b.bottom = at.y - size.y / 2;
    b.top = at.y + size.y / 2;
    return b;
}

// One level's ground as a grid of samples, with what stands on it and the track through it.
struct Ground {
    glm::vec3 origin{0.0f};
    int columns = 0, rows = 0;
    float spacing = 0;
    std::vector<float> heights;
    std::vector<Box> solid;     // boulders and rocks
    std::vector<Box> crash;     // crash volumes and the floor under the map
    std::vector<Box> barriers;  // standing until their checkpoints are passed
    std::vector<glm::vec3> track;
    std::vector<float> along;  // arc length at each point of the track

    explicit Ground(const Json& zone) {
        const Json& terrain = *child(zone, "Terrain");
        const Json& f = *componentOf(terrain, "HeightfieldCollider");
        origin = vec(terrain["position"]);
        columns = f["columns"];
        rows = f["rows"];
        spacing = f["spacing"];
        heights = f["heights"].get<std::vector<float>>();
        for (const Json& o : listOf(*child(zone, "Rocks"), "children"))
            if (auto b = boxOf(o, false)) solid.push_back(*b);
        for (const Json& o : listOf(*child(zone, "Crash"), "children"))
            if (auto b = boxOf(o, true)) crash.push_back(*b);
        for (const Json& o : listOf(*child(zone, "Barriers"), "children"))
            if (auto b = boxOf(o, false)) barriers.push_back(*b);
        for (const Json& p : (*componentOf(zone, "TrackPath"))["points"]) {
            along.push_back(track.empty() ? 0 : along.back() + glm::distance(track.back(), vec(p)));
            track.push_back(vec(p));
        }
    }

    size_t index(int c, int r) const { return static_cast<size_t>(r * columns + c); }
    glm::vec2 position(int c, int r) const {
        return {origin.x + static_cast<float>(c) * spacing,
                origin.z + static_cast<float>(r) * spacing};
    }
    size_t nearestSample(glm::vec3 p) const {
        const int c =
            std::clamp(static_cast<int>(std::lround((p.x - origin.x) / spacing)), 0, columns - 1);
        const int r =
            std::clamp(static_cast<int>(std::lround((p.z - origin.z) / spacing)), 0, rows - 1);
        return index(c, r);
    }
    // The ground under a point and how steep it is there, on the collider's triangles.
    std::pair<float, float> heightAndSlope(glm::vec2 p) const {
        const float u = (p.x - origin.x) / spacing, v = (p.y - origin.z) / spacing;
        const int c = std::clamp(static_cast<int>(std::floor(u)), 0, columns - 2);
        const int r = std::clamp(static_cast<int>(std::floor(v)), 0, rows - 2);
        const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
        auto h = [&](int dc, int dr) { return heights[index(c + dc, r + dr)]; };
        if (fu + fv <= 1) {
            const float du = h(1, 0) - h(0, 0), dv = h(0, 1) - h(0, 0);
            return {h(0, 0) + fu * du + fv * dv, std::hypot(du, dv) / spacing};
        }
        const float du = h(1, 1) - h(0, 1), dv = h(1, 1) - h(1, 0);
        return {h(1, 1) - (1 - fu) * du - (1 - fv) * dv, std::hypot(du, dv) / spacing};
    }
    bool inCrash(glm::vec2 p, float ground) const {
        for (const Box& b : crash)
            if (b.holds(p, ground)) return true;
        return false;
    }

    // Whether the way from a to b climbs ground too steep to grip.
    bool climbsSteep(glm::vec2 a, glm::vec2 b, float from, float to) const {
        if (to <= from + 0.5f) return false;  // a drop is always driven down
        for (float t : {0.25f, 0.5f, 0.75f})
            if (heightAndSlope(a + (b - a) * t).second >= kGrip) return true;
        return false;
    }

    // Shortest drives over the ground from a sample, in metres: between neighbouring samples
    // unless the way climbs ground too steep to grip, a crash volume lies there or a solid box
    // stands in the way.
    std::vector<float> drives(size_t from, const std::vector<Box>& blocking) const {
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> dist(heights.size(), inf);
        std::vector<uint8_t> open(heights.size());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                open[index(c, r)] = !inCrash(position(c, r), heights[index(c, r)]);
        using Entry = std::pair<float, size_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        dist[from] = 0;
        queue.push({0, from});
        while (!queue.empty()) {
            const auto [d, i] = queue.top();
            queue.pop();
            if (d > dist[i]) continue;
            const int c = static_cast<int>(i % static_cast<size_t>(columns));
            const int r = static_cast<int>(i / static_cast<size_t>(columns));
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    if ((dc == 0 && dr == 0) || nc < 0 || nr < 0 || nc >= columns || nr >= rows)
                        continue;
                    const size_t j = index(nc, nr);
                    if (!open[j]) continue;
                    const float run =
                        spacing * std::hypot(static_cast<float>(dc), static_cast<float>(dr));
                    const glm::vec2 a = position(c, r), b = position(nc, nr);
                    if (climbsSteep(a, b, heights[i], heights[j])) continue;
                    const float ground = std::max(heights[i], heights[j]);
                    bool blocked = false;
                    for (const std::vector<Box>* list : {&solid, &blocking})
                        for (const Box& box : *list)
                            blocked = blocked || (box.top > ground + 0.5f && box.crosses(a, b));
                    if (blocked || d + run >= dist[j]) continue;
                    dist[j] = d + run;
                    queue.push({dist[j], j});
                }
        }
        return dist;
    }
};

struct LevelCase {
    int mode;
    size_t level;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << (c.mode == 0 ? "desert" : "snow") << " level " << c.level;
}
std::vector<LevelCase> allLevels() {
    std::vector<LevelCase> cases;
    for (int mode : {0, 1})
        for (size_t k = 0; k < 20; ++k) cases.push_back({mode, k});
    return cases;
}

class LevelGround : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override {
        std::string error;
        const std::string file = GetParam().mode == 0 ? "desert.json" : "snow.json";
        auto d = game::LevelDescription::load(std::string(DUNECREST_DATA_DIR) + "/levels/" + file,
                                              error);
        ASSERT_TRUE(d) << error;
        ASSERT_LT(GetParam().level, d->levels.size());
        level = d->levels[GetParam().level];
        ground.emplace(game::generateLevelZone(*d, GetParam().level, "", "#crash"));
    }
    game::LevelSpec level;
    std::optional<Ground> ground;
};

// Straight across from one stretch of road to a much later one that passes close: the way is
// barred by a ridge too steep to climb, a boulder or a crash volume.
TEST_P(LevelGround, EveryStraightShortcutMeetsARidgeABoulderOrACrash) {
    const Ground& g = *ground;
    // The track every 4 m.
    std::vector<glm::vec3> points;
    std::vector<float> at;
    for (size_t i = 0; i + 1 < g.track.size(); ++i)
        for (float s = g.along[i]; s < g.along[i + 1]; s += 4) {
            const float t = (s - g.along[i]) / (g.along[i + 1] - g.along[i]);
            points.push_back(g.track[i] + (g.track[i + 1] - g.track[i]) * t);
            at.push_back(s);
        }
    int checked = 0, open = 0;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) {
            const glm::vec2 a(points[i].x, points[i].z), b(points[j].x, points[j].z);
            const float across = glm::distance(a, b);
            if (across > 300 || at[j] - at[i] < kGain * across + kSlack) continue;
            ++checked;
            std::vector<const Box*> solid, crash;  // the boxes the way passes over
            for (const Box& box : g.solid)
                if (box.crosses(a, b)) solid.push_back(&box);
            for (const Box& box : g.crash)
                if (box.crosses(a, b)) crash.push_back(&box);
            bool barred = false;
            float steep = 0;
            float last = g.heightAndSlope(a).first;
            for (float t = 1; t < across && !barred; t += 1) {
                const glm::vec2 p = a + (b - a) * (t / across);
                const auto [h, slope] = g.heightAndSlope(p);
                // Up ground too steep to grip, or along its side; dropping off it is no bar.
                steep = slope >= kGrip && h > last - 0.1f ? steep + 1 : 0.0f;
                last = h;
                barred = steep > kCarLength;
                for (const Box* box : solid)
                    barred = barred || (box->covers(p) && box->top > h + 1);
                for (const Box* box : crash) barred = barred || box->holds(p, h);
            }
            if (!barred && ++open <= 5)
                ADD_FAILURE() << "open ground from " << at[i] << " m to " << at[j] << " m, "
                              << across << " m apart, from (" << a.x << ", " << a.y << ")";
        }
    std::printf("[ ground ] %d straight shortcuts looked at\n", checked);
}

// Driving anywhere over the open ground never reaches a place on the road much sooner than the
// road itself does: from every 100 m of the track, to every later place on it.
TEST_P(LevelGround, NoDriveOverTheOpenGroundCutsOutAStretchOfTrack) {
    const Ground& g = *ground;
    const float length = g.along.back();
    for (float s0 = 0; s0 < length - 100; s0 += 100) {
        const size_t i0 = static_cast<size_t>(std::upper_bound(g.along.begin(), g.along.end(), s0) -
                                              g.along.begin()) -
                          1;
        const std::vector<float> dist = g.drives(g.nearestSample(g.track[i0]), {});
        int reported = 0;
        for (size_t i = i0 + 1; i < g.track.size(); ++i) {
            const float skipped = g.along[i] - g.along[i0];
            const float drive = dist[g.nearestSample(g.track[i])];
            if (drive < skipped / kGain - kSlack && ++reported <= 3)
                ADD_FAILURE() << "from " << g.along[i0] << " m a drive of " << drive
                              << " m reaches the road at " << g.along[i] << " m (" << g.track[i].x
                              << ", " << g.track[i].z << ")";
        }
    }
}

// With a barrier standing, nothing beyond it can be reached from the road before it, round
// either end or over the open ground.
TEST_P(LevelGround, BarriersCannotBeDrivenRound) {
    const Ground& g = *ground;
    size_t b = 0;
    for (const auto& chain : level.checkpoints)
        for (const game::CheckpointSpec& cp : chain) {
            if (cp.opens <= 0) continue;
            ASSERT_LT(b, g.barriers.size());
            const float at = cp.at + cp.opens;
            const std::vector<Box> standing{g.barriers[b++]};
            const size_t before = static_cast<size_t>(
                std::upper_bound(g.along.begin(), g.along.end(), at - 30) - g.along.begin());
            const std::vector<float> dist = g.drives(g.nearestSample(g.track[before]), standing);
            int reported = 0;
            for (size_t i = 0; i < g.track.size(); ++i)
                if (g.along[i] > at + 20 && std::isfinite(dist[g.nearestSample(g.track[i])]) &&
                    ++reported <= 3)
                    ADD_FAILURE() << "the barrier at " << at << " m is driven round to the road at "
                                  << g.along[i] << " m";
        }
    EXPECT_EQ(b, g.barriers.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGround, ::testing::ValuesIn(allLevels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return std::string(info.param.mode == 0 ? "Desert" : "Snow") +
                                    std::to_string(info.param.level + 1);
                         });

}  // namespace
