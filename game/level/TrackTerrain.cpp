/*
 * Builds a height grid round a track, with the road carved into it, and the land from its edge to
 * the horizon. The constructor first finds each grid sample's nearest place on the track; the
 * carve limit, the wild ground, the crash zones and the shortcut search all start from that.
 * Ridges and boulders then block the shortcuts, and the horizon mesh is joined to the finished
 * heights. The per-sample arrays share one index, row times columns_ plus column, and the queries
 * at the end only read them.
 */
#include "TrackTerrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace game {

namespace {

constexpr float kBlend = 24;     // metres over which carved ground meets the wild ground
constexpr float kBumps = 0.45f;  // metres up or down off the road, sample to sample
constexpr float kJump = 60;      // metres of track between two stretches that pass close

// Mixes a lattice point and the seed without keeping any state, so a level's seed gives the same
// ground each time, whatever order the samples are visited in.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
                 static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the top 24 bits, as many as a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float unit(uint32_t h) {
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1].
float noise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float u = smooth(x - fx), v = smooth(y - fy);
    auto at = [&](int dx, int dy) { return unit(hash(ix + dx, iy + dy, seed)); };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * u;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * u;
    return a + (b - a) * v;
}

// The weights add up to 1, so the sum stays in [0, 1]. The finer layer has a seed and an offset of
// its own, so its lattice points do not line up with the coarse ones.
float fbm(float x, float y, uint32_t seed) {
    return 0.7f * noise(x, y, seed) + 0.3f * noise(2.3f * x + 17.3f, 2.3f * y + 5.1f, seed + 1);
}

float roundCm(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 100) / 100);
}

// Box blur of a grid, `radius` samples each way, rows then columns, by running sums.
void blur(std::vector<float>& g, int columns, int rows, int radius) {
    std::vector<float> tmp(g.size());
    // The window shrinks at the ends and count follows it: with radius 1 the first output is the
    // mean of two inputs, the next of three. Input and output must be different arrays, since a
    // value leaving the window is read again after its place has been written.
    auto pass = [radius](const float* in, float* out, int n, int stride) {
        float sum = 0;
        int count = 0;
        for (int k = 0; k <= std::min(radius, n - 1); ++k, ++count) sum += in[k * stride];
        for (int i = 0; i < n; ++i) {
            out[i * stride] = sum / static_cast<float>(count);
            if (i + radius + 1 < n) sum += in[(i + radius + 1) * stride], ++count;
            if (i - radius >= 0) sum -= in[(i - radius) * stride], --count;
        }
    };
    for (int r = 0; r < rows; ++r)
        pass(&g[static_cast<size_t>(r * columns)], &tmp[static_cast<size_t>(r * columns)], columns,
             1);
    for (int c = 0; c < columns; ++c)
        pass(&tmp[static_cast<size_t>(c)], &g[static_cast<size_t>(c)], rows, columns);
}

bool onSide(CrashZone::Side side, float lateral) {
    switch (side) {
        case CrashZone::Side::Left:
            return lateral < 0;
        case CrashZone::Side::Right:
            return lateral > 0;
        default:
            return true;
    }
}

}  // namespace

// Projects p on the chord, clamped to its ends, in plan view only: heights play no part. The
// distance stays squared, which is enough for comparing. A chord without length has inverseLength2
// 0, so t is 0 and its start is measured.
TrackTerrain::Nearest TrackTerrain::measure(int segment, glm::vec2 p) const {
    const Chord& k = chords_[static_cast<size_t>(segment)];
    const float t = std::clamp(glm::dot(p - k.from, k.along) * k.inverseLength2, 0.0f, 1.0f);
    const glm::vec2 q = k.from + k.along * t;
    return {glm::dot(p - q, p - q), segment, t};
}

// Each chord is first measured against the samples in its own box, widened by reach, which makes
// distances up to reach exact. Samples beyond then take over chord numbers from their neighbours,
// which spares measuring each of them against each chord; a far distance may therefore come out
// too long.
void TrackTerrain::findNearest(const TrackLayout& layout, float reach) {
    const auto& s = layout.samples();
    chords_.resize(s.size() - 1);
    for (size_t j = 0; j + 1 < s.size(); ++j) {
        Chord& k = chords_[j];
        k.from = {s[j].position.x, s[j].position.z};
        k.along = glm::vec2(s[j + 1].position.x, s[j + 1].position.z) - k.from;
        const float len2 = glm::dot(k.along, k.along);
        k.inverseLength2 = len2 > 0 ? 1 / len2 : 0;
    }
    for (size_t j = 0; j + 1 < s.size(); ++j) {
        const glm::vec3 a = s[j].position, b = s[j + 1].position;
        const int c0 =
            std::max(0, static_cast<int>((std::min(a.x, b.x) - reach - origin_.x) / kSpacing));
        const int c1 =
            std::min(columns_ - 1,
                     static_cast<int>((std::max(a.x, b.x) + reach - origin_.x) / kSpacing) + 1);
        const int r0 =
            std::max(0, static_cast<int>((std::min(a.z, b.z) - reach - origin_.z) / kSpacing));
        const int r1 = std::min(
            rows_ - 1, static_cast<int>((std::max(a.z, b.z) + reach - origin_.z) / kSpacing) + 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const glm::vec2 p(origin_.x + static_cast<float>(c) * kSpacing,
                                  origin_.z + static_cast<float>(r) * kSpacing);
                const Nearest n = measure(static_cast<int>(j), p);
                const size_t i = static_cast<size_t>(r * columns_ + c);
                if (n.d2 < nearest_[i].d2) nearest_[i] = n;
            }
    }
    // Far samples take the nearest of their neighbours' nearest pieces, sweeping both ways.
    auto relax = [&](int c, int r, int dc, int dr) {
        const int nc = c + dc, nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) return;
        Nearest& best = nearest_[static_cast<size_t>(r * columns_ + c)];
        if (best.d2 <= reach * reach) return;  // exact already
        // Only the chord number is taken over, and measured afresh from this sample, so the stored
        // distance is the true one to the stored chord.
        const int seg = nearest_[static_cast<size_t>(nr * columns_ + nc)].segment;
        if (seg < 0 || seg == best.segment) return;
        const glm::vec2 p(origin_.x + static_cast<float>(c) * kSpacing,
                          origin_.z + static_cast<float>(r) * kSpacing);
        const Nearest n = measure(seg, p);
        if (n.d2 < best.d2) best = n;
    };
    // This sweep reads the four neighbours it has already visited; the one after runs backwards
    // with the other four, so a chord number can spread across the grid in either direction.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            relax(c, r, -1, 0);
            relax(c, r, 0, -1);
            relax(c, r, -1, -1);
            relax(c, r, 1, -1);
        }
    for (int r = rows_ - 1; r >= 0; --r)
        for (int c = columns_ - 1; c >= 0; --c) {
            relax(c, r, 1, 0);
            relax(c, r, 0, 1);
            relax(c, r, 1, 1);
            relax(c, r, -1, 1);
        }
}

// Fills carve_, the height the ground may not exceed, which stays at 1e30 where no road is within
// carveEdge. It reads nearest_ and along_, so both must be filled first.
void TrackTerrain::carveUnderRoads(const TrackLayout& layout, float carveEdge) {
    const auto& s = layout.samples();
    // Under the road the ground keeps below it by the shoulders' drop, and meets their edge
    // beside it; on a slope that is the height of the road abreast, not of the road further
    // up or down the slope.
    for (size_t i = 0; i < nearest_.size(); ++i) {
        const Nearest& n = nearest_[i];
        if (n.d2 > carveEdge * carveEdge) continue;
        const glm::vec3 a = s[static_cast<size_t>(n.segment)].position;
        const glm::vec3 b = s[static_cast<size_t>(n.segment) + 1].position;
        carve_[i] = a.y + (b.y - a.y) * n.t - kBankDrop;
    }
    // Where another stretch passes close, the ground stays below that one too: only near
    // chords that have a far part of the track within reach of them.
    std::vector<uint8_t> near(s.size(), 0);
    for (size_t j = 0; j + 1 < s.size(); ++j)
        for (size_t k = j + 1; k + 1 < s.size(); ++k) {
            // Chords this close along the track belong to the same stretch; without the test each
            // would count as near its own neighbours.
            if (s[k].s - s[j].s <= carveEdge) continue;
            const glm::vec3 d = s[k].position - s[j].position;
            const float reach = 2 * carveEdge + 2 * kSpacing;
            if (d.x * d.x + d.z * d.z < reach * reach) near[j] = near[k] = 1;
        }
    for (size_t j = 0; j + 1 < s.size(); ++j) {
        if (!near[j]) continue;
        const glm::vec3 a = s[j].position, b = s[j + 1].position;
        const int c0 =
            std::max(0, static_cast<int>((std::min(a.x, b.x) - carveEdge - origin_.x) / kSpacing));
        const int c1 =
            std::min(columns_ - 1,
                     static_cast<int>((std::max(a.x, b.x) + carveEdge - origin_.x) / kSpacing) + 1);
        const int r0 =
            std::max(0, static_cast<int>((std::min(a.z, b.z) - carveEdge - origin_.z) / kSpacing));
        const int r1 =
            std::min(rows_ - 1,
                     static_cast<int>((std::max(a.z, b.z) + carveEdge - origin_.z) / kSpacing) + 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t i = static_cast<size_t>(r * columns_ + c);
                const Nearest n = measure(static_cast<int>(j), samplePosition(c, r));
                if (n.d2 > carveEdge * carveEdge) continue;
                // Here the chord is part of the stretch the sample already belongs to; letting it
                // in would pull the ground on a slope down to the road further downhill.
                if (std::abs(s[j].s + (s[j + 1].s - s[j].s) * n.t - along_[i]) <= carveEdge)
                    continue;
                // The lower road sets the limit: stretches at 10 m and 7 m leave 7 m less
                // kBankDrop.
                carve_[i] = std::min(carve_[i], a.y + (b.y - a.y) * n.t - kBankDrop);
            }
    }
}

TrackTerrain::TrackTerrain(const LevelSpec& level, const TrackLayout& layout) {
    const auto& samples = layout.samples();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const TrackSample& t : samples) {
        lo = glm::min(lo, glm::vec2(t.position.x, t.position.z));
        hi = glm::max(hi, glm::vec2(t.position.x, t.position.z));
    }
    // Snapped to whole multiples of kSpacing, so the samples sit on a lattice fixed in the world,
    // and the bumps below can name each sample by whole numbers.
    origin_ = {std::floor((lo.x - kMargin) / kSpacing) * kSpacing, 0,
               std::floor((lo.y - kMargin) / kSpacing) * kSpacing};
    // The 1 added counts samples instead of gaps: a width of 5 spacings needs 6 columns.
    columns_ = static_cast<int>(std::ceil((hi.x + kMargin - origin_.x) / kSpacing)) + 1;
    rows_ = static_cast<int>(std::ceil((hi.y + kMargin - origin_.z) / kSpacing)) + 1;
    const size_t count = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    nearest_.assign(count, {});
    carve_.assign(count, 1e30f);
    crash_.assign(count, 0);
    ridge_.assign(count, 0);
    boulder_.assign(count, 0);
    heights_.assign(count, 0.0f);
    along_.assign(count, 0.0f);

    const float halfWidth = level.width / 2;
    // A cell's diagonal is about 1.41 spacings, so with 1.5 added, each corner of a cell that
    // touches road or shoulder lies inside the edge, and no ground triangle reaches over them from
    // an uncarved corner.
    const float carveEdge = halfWidth + kBank + 1.5f * kSpacing;
    // Exact distances where the road is carved; beyond, the sweeps come near enough.
    findNearest(layout, carveEdge + kSpacing);
    for (size_t i = 0; i < count; ++i) {
        const Nearest& n = nearest_[i];
        const float a = samples[static_cast<size_t>(n.segment)].s;
        // Metres along the track: a quarter of the way along a chord from 40 to 48 gives 42.
        along_[i] = a + (samples[static_cast<size_t>(n.segment) + 1].s - a) * n.t;
    }
    carveUnderRoads(layout, carveEdge);

    // The wild ground follows the road's height, smoothed, with dunes and ridges on top.
    std::vector<float> base(count);
    for (size_t i = 0; i < count; ++i) {
        const Nearest& n = nearest_[i];
        const glm::vec3 a = samples[static_cast<size_t>(n.segment)].position;
        const glm::vec3 b = samples[static_cast<size_t>(n.segment) + 1].position;
        base[i] = a.y + (b.y - a.y) * n.t - kBankDrop;
    }
    // base jumps wherever the nearest place on the track does; two passes of 3 samples each way
    // spread such a step over up to 6 samples on either side.
    blur(base, columns_, rows_, 3);
    blur(base, columns_, rows_, 3);

    const uint32_t seed = static_cast<uint32_t>(level.seed);
    const float wave = level.terrain.wavelength;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const size_t i = static_cast<size_t>(r * columns_ + c);
            const glm::vec2 at = samplePosition(c, r);
            const float x = at.x, z = at.y;
            const Nearest& n = nearest_[i];
            const TrackSample& a = samples[static_cast<size_t>(n.segment)];
            const TrackSample& b = samples[static_cast<size_t>(n.segment) + 1];
            const glm::vec3 q = a.position + (b.position - a.position) * n.t;
            const float s = along_[i];
            const float d = std::sqrt(n.d2);
            const float road = q.y - kBankDrop;

            float h = road;
            if (d > carveEdge) {
                float wild = base[i];
                if (level.terrain.dunes > 0)
                    wild += level.terrain.dunes * (2 * fbm(x / wave, z / wave, seed) - 1);
                if (level.terrain.mountains > 0) {
                    // Mountains reach full height 90 m from the carve edge. Squaring the noise
                    // keeps the low land broad: 0.5 gives 0.4 of the mountains' height, 1 gives
                    // 1.6 times it.
                    const float rise = std::min((d - carveEdge) / 90, 1.0f);
                    const float ridge = fbm(x / 160, z / 160, seed + 7);
                    wild += level.terrain.mountains * rise * ridge * ridge * 1.6f;
                }
                // The wild ground's share is 0 at the carve edge, so there is no step: 12 m out it
                // is smooth(0.5), one half, and from 24 m on it is the whole.
                h += (wild - road) * smooth(std::min((d - carveEdge) / kBlend, 1.0f));
            }

            // Each zone sets the height outright, so where two overlap the later in the list
            // counts. Depth is measured from the road's surface, not from the wild ground beside
            // it.
            for (const CrashZone& zone : level.crashes) {
                if (s < zone.from || s > zone.to) continue;
                const float lateral =
                    glm::dot(glm::vec3(x - q.x, 0, z - q.z), TrackLayout::side(a.heading));
                if (zone.side != CrashZone::Side::Under && !onSide(zone.side, lateral)) continue;
                const float outer = halfWidth + kBank + kPitWidth;
                if (zone.kind == CrashZone::Kind::Cliff) {
                    if (d > halfWidth + 1 && d < outer + kSpacing) {
                        h = q.y - zone.depth;
                        crash_[i] = 1;
                    }
                } else if (zone.side == CrashZone::Side::Under) {
                    // No inner limit here, unlike the other two cases: the bed runs right across
                    // below the road.
                    if (d < outer) {
                        h = q.y - zone.depth - kWaterBedUnder;
                        crash_[i] = 1;
                    }
                } else if (d > halfWidth + kBank + kWaterEdge && d < outer) {
                    h = q.y - zone.depth - kWaterBed;
                    crash_[i] = 1;
                }
            }
            // Bumps the suspension feels from just past the shoulders on: beside the road they
            // can only dip (the shoulders run on down to meet them), further out they rise too.
            float bump = 0;
            if (!crash_[i] && d > halfWidth + kBank + 2)
                bump = kBumps *
                       (2 * unit(hash(static_cast<int>(std::lround(x / kSpacing)),
                                      static_cast<int>(std::lround(z / kSpacing)), seed + 29)) -
                        1);
            // The limit sinks with a dip but does not rise with a bump: for ground at the limit, a
            // bump of 0.3 changes nothing and one of -0.3 lowers it by 0.3. Away from roads the
            // limit is 1e30 and h + bump stands.
            heights_[i] = std::min(h + bump, carve_[i] + std::min(bump, 0.0f));
        }

    // Marking needs the crash marks, and raising needs the finished ground. Rounding comes after
    // both, so that boulders and horizon start from the very heights the grid keeps.
    markRidges(level, carveEdge);
    raiseRidges(seed);
    for (float& h : heights_) h = roundCm(h);
    // Neighbouring boulders along a row make one block, tall enough over its lowest ground
    // to stand that high over its highest.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_;) {
            if (!boulder_[static_cast<size_t>(r * columns_ + c)]) {
                ++c;
                continue;
            }
            const int first = c;
            float low = 1e30f, high = -1e30f;
            for (; c < columns_ && boulder_[static_cast<size_t>(r * columns_ + c)]; ++c) {
                low = std::min(low, heights_[static_cast<size_t>(r * columns_ + c)]);
                high = std::max(high, heights_[static_cast<size_t>(r * columns_ + c)]);
            }
            const glm::vec2 a = samplePosition(first, r), b = samplePosition(c - 1, r);
            // Ground between 1 m and 1.6 m gives a block based at 1 m and kBoulderHeight + 0.6
            // tall. For a lone sample a and b are the same point, and the block is kBoulderSize
            // wide.
            boulders_.push_back(
                {{(a.x + b.x) / 2, low, a.y},
                 {b.x - a.x + kBoulderSize, kBoulderHeight + high - low, kBoulderSize}});
        }
    // Averaged over base, not heights_, so pits, ridges and bumps do not shift the level of the
    // far land.
    float mean = 0;
    for (float b : base) mean += b;
    buildHorizon(level, mean / static_cast<float>(count));
}

glm::vec2 TrackTerrain::samplePosition(int c, int r) const {
    return {origin_.x + static_cast<float>(c) * kSpacing,
            origin_.z + static_cast<float>(r) * kSpacing};
}

// Decides where the way is blocked but changes no height: raiseRidges lifts the samples marked in
// ridge_, and the constructor turns those in boulder_ into blocks.
void TrackTerrain::markRidges(const LevelSpec& level, float carveEdge) {
    const size_t count = heights_.size();
    // Where the place on the track nearest to the ground jumps between neighbouring samples
    // (two stretches of road meet, or the inside of a bend closes in), driving across would
    // gain more track than it covers: the largest such jump next to each sample.
    std::vector<float> cut(count, 0.0f);
    // Four of the eight directions are enough: each pair of neighbours is met once, and the jump
    // is noted at both ends.
    constexpr int kDc[4] = {1, 0, 1, -1}, kDr[4] = {0, 1, 1, 1};
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            for (int k = 0; k < 4; ++k) {
                const int nc = c + kDc[k], nr = r + kDr[k];
                if (nc < 0 || nc >= columns_ || nr >= rows_) continue;
                const size_t i = static_cast<size_t>(r * columns_ + c);
                const size_t j = static_cast<size_t>(nr * columns_ + nc);
                const float run = k < 2 ? kSpacing : kSpacing * 1.41421356f;
                const float jump = std::abs(along_[i] - along_[j]);
                // Driving along the road moves the nearest place too, so a jump counts only above
                // kGrade metres of track per metre of ground.
                if (jump <= kGrade * run) continue;
                cut[i] = std::max(cut[i], jump);
                cut[j] = std::max(cut[j], jump);
            }
    // Across the way at each barrier, so it cannot be driven round.
    std::vector<float> gates;
    for (const auto& chain : level.checkpoints)
        for (const CheckpointSpec& cp : chain)
            if (cp.opens > 0) gates.push_back(cp.at + cp.opens);

    const float halfWidth = level.width / 2;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const size_t i = static_cast<size_t>(r * columns_ + c);
            const bool rim = c < 2 || r < 2 || c >= columns_ - 2 || r >= rows_ - 2;
            bool gate = false;
            for (float g : gates) gate = gate || std::abs(along_[i] - g) <= kSpacing;
            if (cut[i] == 0 && !rim && !gate) continue;
            const float d = std::sqrt(nearest_[i].d2);
            // Ridges keep out of the carved strip, where they would lift the ground above the
            // road's limit. Inside it only boulders serve, for jumps above kJump, and they start
            // half a block and a metre past the shoulder so as not to stand on it.
            if (d >= carveEdge) {
                // A pit does the ridge's work, as far as its crash volume reaches.
                if (!crash_[i] || d >= halfWidth + kBank + kPitWidth) ridge_[i] = 1;
            } else if (cut[i] > kJump && d >= halfWidth + kBank + kBoulderSize / 2 + 1) {
                boulder_[i] = 1;  // two stretches too close for a ridge between them
            }
        }
}

void TrackTerrain::raiseRidges(uint32_t seed) {
    std::vector<float> raised = heights_;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const size_t i = static_cast<size_t>(r * columns_ + c);
            if (!ridge_[i]) continue;
            // Steep over the ground on both sides of it (a ridge is two samples thick or
            // more), whatever the ground does there.
            float foot = heights_[i];
            for (int dr = -2; dr <= 2; ++dr)
                for (int dc = -2; dc <= 2; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) continue;
                    const size_t j = static_cast<size_t>(nr * columns_ + nc);
                    if (!ridge_[j]) foot = std::max(foot, heights_[j]);
                }
            const glm::vec2 p = samplePosition(c, r);
            raised[i] = foot + kRidgeRise + 6 * fbm(p.x / 40, p.y / 40, seed + 13);
        }
    heights_ = std::move(raised);
}

// Fills horizon_ with loops of vertices joined by triangles. The vertices are relative to origin_
// in x and z, while heightAt and the noise take world coordinates, hence the origin_ added in
// those calls.
void TrackTerrain::buildHorizon(const LevelSpec& level, float baseHeight) {
    // Loops round the grid, each farther out and coarser; the first is the grid's own edge.
    constexpr float kOut[] = {0, 24, 72, 160, 320, kHorizon};
    constexpr float kStep[] = {kSpacing, 24, 40, 64, 96, 160};
    const float width = static_cast<float>(columns_ - 1) * kSpacing;
    const float depth = static_cast<float>(rows_ - 1) * kSpacing;
    const uint32_t seed = static_cast<uint32_t>(level.seed);
    const float wave = level.terrain.wavelength * 1.5f;
    // Mountains use the grid's own noise scale and seed, so ranges carry on past its edge; dunes
    // are 1.5 times as long and 2.5 times as high.
    auto far = [&](float x, float z) {
        float h = baseHeight;
        if (level.terrain.dunes > 0)
            h += 2.5f * level.terrain.dunes * (2 * fbm(x / wave, z / wave, seed) - 1);
        if (level.terrain.mountains > 0) {
            const float ridge = fbm(x / 160, z / 160, seed + 7);
            h += level.terrain.mountains * ridge * ridge * 1.6f;
        }
        return h;
    };
    std::vector<glm::vec3>& v = horizon_.vertices;
    auto grid = [&](int c, int r) {
        v.push_back({static_cast<float>(c) * kSpacing,
                     heights_[static_cast<size_t>(r * columns_ + c)],
                     static_cast<float>(r) * kSpacing});
        return static_cast<int>(v.size()) - 1;
    };
    // Each loop as four sides, corner to corner, the corners shared with the next side.
    using Loop = std::array<std::vector<int>, 4>;
    Loop inner;
    // The sides follow the order of the corners further down, from (0, 0) by way of (width, 0), so
    // that each side faces the same side of the next loop. Corners are shared by index, so no
    // vertex is made twice.
    for (int c = 0; c < columns_; ++c) inner[0].push_back(grid(c, 0));
    inner[1].push_back(inner[0].back());
    for (int r = 1; r < rows_; ++r) inner[1].push_back(grid(columns_ - 1, r));
    inner[2].push_back(inner[1].back());
    for (int c = columns_ - 2; c >= 0; --c) inner[2].push_back(grid(c, rows_ - 1));
    inner[3].push_back(inner[2].back());
    for (int r = rows_ - 2; r > 0; --r) inner[3].push_back(grid(0, r));
    inner[3].push_back(inner[0].front());

    auto zip = [&](const std::vector<int>& a, const std::vector<int>& b) {
        const size_t na = a.size() - 1, nb = b.size() - 1;
        for (size_t i = 0, j = 0; i < na || j < nb;) {
            // Moves on along whichever side has its next vertex at the smaller share of its edges,
            // cross-multiplied to stay in whole numbers. With 4 inner and 2 outer edges the order
            // is inner, outer, inner, inner, outer, inner: one triangle for each edge, all wound
            // the same way.
            if (j == nb || (i < na && (i + 1) * nb < (j + 1) * na)) {
                horizon_.indices.insert(horizon_.indices.end(), {a[i], a[i + 1], b[j]});
                ++i;
            } else {
                horizon_.indices.insert(horizon_.indices.end(), {a[i], b[j + 1], b[j]});
                ++j;
            }
        }
    };
    for (size_t k = 1; k < std::size(kOut); ++k) {
        const float o = kOut[k];
        const glm::vec2 corners[4] = {
            {-o, -o}, {width + o, -o}, {width + o, depth + o}, {-o, depth + o}};
        // The grid's rim, fading into the far dunes and mountains.
        const float fade = smooth(std::min(o / 260, 1.0f));
        auto point = [&](glm::vec2 p) {
            const glm::vec2 edge = glm::clamp(p, glm::vec2(0), glm::vec2(width, depth));
            const float rim = heightAt(origin_.x + edge.x, origin_.z + edge.y);
            const float h = rim + (far(origin_.x + p.x, origin_.z + p.y) - rim) * fade;
            v.push_back({p.x, roundCm(h), p.y});
            return static_cast<int>(v.size()) - 1;
        };
        Loop outer;
        const int first = point(corners[0]);
        int start = first;
        for (int side = 0; side < 4; ++side) {
            const glm::vec2 from = corners[side], to = corners[(side + 1) % 4];
            const int n =
                std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / kStep[k])));
            outer[static_cast<size_t>(side)].push_back(start);
            for (int i = 1; i < n; ++i)
                outer[static_cast<size_t>(side)].push_back(
                    point(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n))));
            // The last side ends on the first vertex again, which closes the loop without a seam.
            start = side == 3 ? first : point(to);
            outer[static_cast<size_t>(side)].push_back(start);
        }
        for (size_t side = 0; side < 4; ++side) zip(inner[side], outer[side]);
        inner = std::move(outer);
    }
}

// Index of the sample nearest to the point. Points off the grid get the closest edge sample, so
// callers need no bounds check.
int TrackTerrain::cellIndex(float x, float z) const {
    const int c =
        std::clamp(static_cast<int>(std::lround((x - origin_.x) / kSpacing)), 0, columns_ - 1);
    const int r =
        std::clamp(static_cast<int>(std::lround((z - origin_.z) / kSpacing)), 0, rows_ - 1);
    return r * columns_ + c;
}

float TrackTerrain::roadDistanceAt(float x, float z) const {
    return std::sqrt(nearest_[static_cast<size_t>(cellIndex(x, z))].d2);
}

bool TrackTerrain::shapedByCrashAt(float x, float z) const {
    return crash_[static_cast<size_t>(cellIndex(x, z))] != 0;
}

bool TrackTerrain::ridgeAt(float x, float z) const {
    return ridge_[static_cast<size_t>(cellIndex(x, z))] != 0;
}

// Walks in half-metre steps to the first sample marked as ridge, boulder or crash and returns the
// distance walked, 0 when the start is on one. The direction is flattened and normalised, so it
// must have some length in x or z.
float TrackTerrain::openReach(glm::vec3 from, glm::vec3 direction, float reach) const {
    const glm::vec2 d = glm::normalize(glm::vec2(direction.x, direction.z));
    for (float t = 0; t < reach; t += 0.5f) {
        const glm::vec2 p = glm::vec2(from.x, from.z) + d * t;
        const auto i = static_cast<size_t>(cellIndex(p.x, p.y));
        if (ridge_[i] || boulder_[i] || crash_[i]) return t;
    }
    return reach;
}

float TrackTerrain::heightAt(float x, float z) const {
    const float u = (x - origin_.x) / kSpacing, v = (z - origin_.z) / kSpacing;
    // Stops one short of the last sample so that c + 1 exists; the clamped fractions then carry
    // the edge's height on to points outside the grid.
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, columns_ - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, rows_ - 2);
    const float fu = std::clamp(u - static_cast<float>(c), 0.0f, 1.0f);
    const float fv = std::clamp(v - static_cast<float>(r), 0.0f, 1.0f);
    auto h = [&](int dc, int dr) {
        return heights_[static_cast<size_t>((r + dr) * columns_ + c + dc)];
    };
    // The collider splits each cell along the diagonal from (c + 1, r) to (c, r + 1).
    if (fu + fv <= 1) return h(0, 0) + fu * (h(1, 0) - h(0, 0)) + fv * (h(0, 1) - h(0, 0));
    // With corners 0 at (0, 0), 2 at (1, 0), 4 at (0, 1) and 10 at (1, 1), the middle of the cell
    // comes to 3 by either formula, so the surface has no step along the diagonal.
    return h(1, 1) + (1 - fu) * (h(0, 1) - h(1, 1)) + (1 - fv) * (h(1, 0) - h(1, 1));
}

}  // namespace game
