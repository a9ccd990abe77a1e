#include "TrackTerrain.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kBlend = 24;  // metres over which carved ground meets the wild ground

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

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise in [0, 1].
float noise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float u = smooth(x - fx), v = smooth(y - fy);
    auto at = [&](int dx, int dy) {
        return static_cast<float>(hash(ix + dx, iy + dy, seed) >> 8) / 16777216.0f;
    };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * u;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * u;
    return a + (b - a) * v;
}

float fbm(float x, float y, uint32_t seed) {
    return 0.7f * noise(x, y, seed) + 0.3f * noise(2.3f * x + 17.3f, 2.3f * y + 5.1f, seed + 1);
}

float roundCm(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 100) / 100);
}

// Box blur of a grid, `radius` samples each way, rows then columns, by running sums.
void blur(std::vector<float>& g, int columns, int rows, int radius) {
    std::vector<float> tmp(g.size());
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

TrackTerrain::Nearest TrackTerrain::measure(int segment, glm::vec2 p) const {
    const Chord& k = chords_[static_cast<size_t>(segment)];
    const float t = std::clamp(glm::dot(p - k.from, k.along) * k.inverseLength2, 0.0f, 1.0f);
    const glm::vec2 q = k.from + k.along * t;
    return {glm::dot(p - q, p - q), segment, t};
}

void TrackTerrain::findNearest(const TrackLayout& layout, float reach, float carveEdge) {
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
                // Under any road nearby, not just the nearest: where two stretches pass
                // close, the ground must stay below both.
                if (n.d2 <= carveEdge * carveEdge)
                    carve_[i] = std::min(carve_[i], a.y + (b.y - a.y) * n.t - kBankDrop);
            }
    }
    // Far samples take the nearest of their neighbours' nearest pieces, sweeping both ways.
    auto relax = [&](int c, int r, int dc, int dr) {
        const int nc = c + dc, nr = r + dr;
        if (nc < 0 || nr < 0 || nc >= columns_ || nr >= rows_) return;
        Nearest& best = nearest_[static_cast<size_t>(r * columns_ + c)];
        if (best.d2 <= reach * reach) return;  // exact already
        const int seg = nearest_[static_cast<size_t>(nr * columns_ + nc)].segment;
        if (seg < 0 || seg == best.segment) return;
        const glm::vec2 p(origin_.x + static_cast<float>(c) * kSpacing,
                          origin_.z + static_cast<float>(r) * kSpacing);
        const Nearest n = measure(seg, p);
        if (n.d2 < best.d2) best = n;
    };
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

TrackTerrain::TrackTerrain(const LevelSpec& level, const TrackLayout& layout) {
    const auto& samples = layout.samples();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const TrackSample& t : samples) {
        lo = glm::min(lo, glm::vec2(t.position.x, t.position.z));
        hi = glm::max(hi, glm::vec2(t.position.x, t.position.z));
    }
    origin_ = {std::floor((lo.x - kMargin) / kSpacing) * kSpacing, 0,
               std::floor((lo.y - kMargin) / kSpacing) * kSpacing};
    columns_ = static_cast<int>(std::ceil((hi.x + kMargin - origin_.x) / kSpacing)) + 1;
    rows_ = static_cast<int>(std::ceil((hi.y + kMargin - origin_.z) / kSpacing)) + 1;
    const size_t count = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    nearest_.assign(count, {});
    carve_.assign(count, 1e30f);
    crash_.assign(count, 0);
    heights_.assign(count, 0.0f);

    const float halfWidth = level.width / 2;
    const float carveEdge = halfWidth + kBank + 1.5f * kSpacing;
    // Exact distances where the road is carved; beyond, the sweeps come near enough.
    findNearest(layout, carveEdge + kSpacing, carveEdge);

    // The wild ground follows the road's height, smoothed, with dunes and ridges on top.
    std::vector<float> base(count);
    for (size_t i = 0; i < count; ++i) {
        const Nearest& n = nearest_[i];
        const glm::vec3 a = samples[static_cast<size_t>(n.segment)].position;
        const glm::vec3 b = samples[static_cast<size_t>(n.segment) + 1].position;
        base[i] = a.y + (b.y - a.y) * n.t - kBankDrop;
    }
    blur(base, columns_, rows_, 3);
    blur(base, columns_, rows_, 3);

    const uint32_t seed = static_cast<uint32_t>(level.seed);
    const float wave = level.terrain.wavelength;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const size_t i = static_cast<size_t>(r * columns_ + c);
            const float x = origin_.x + static_cast<float>(c) * kSpacing;
            const float z = origin_.z + static_cast<float>(r) * kSpacing;
            const Nearest& n = nearest_[i];
            const TrackSample& a = samples[static_cast<size_t>(n.segment)];
            const TrackSample& b = samples[static_cast<size_t>(n.segment) + 1];
            const glm::vec3 q = a.position + (b.position - a.position) * n.t;
            const float s = a.s + (b.s - a.s) * n.t;
            const float d = std::sqrt(n.d2);
            const float road = q.y - kBankDrop;

            float h = road;
            if (d > carveEdge) {
                float wild = base[i];
                if (level.terrain.dunes > 0)
                    wild += level.terrain.dunes * (2 * fbm(x / wave, z / wave, seed) - 1);
                if (level.terrain.mountains > 0) {
                    const float rise = std::min((d - carveEdge) / 90, 1.0f);
                    const float ridge = fbm(x / 160, z / 160, seed + 7);
                    wild += level.terrain.mountains * rise * ridge * ridge * 1.6f;
                }
                h += (wild - road) * smooth(std::min((d - carveEdge) / kBlend, 1.0f));
            }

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
                    if (d < outer) {
                        h = q.y - zone.depth - 2;
                        crash_[i] = 1;
                    }
                } else if (d > halfWidth + kBank + 0.5f && d < outer) {
                    h = q.y - zone.depth - 1.5f;
                    crash_[i] = 1;
                }
            }
            heights_[i] = roundCm(std::min(h, carve_[i]));
        }
}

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

float TrackTerrain::heightAt(float x, float z) const {
    const float u = (x - origin_.x) / kSpacing, v = (z - origin_.z) / kSpacing;
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, columns_ - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, rows_ - 2);
    const float fu = std::clamp(u - static_cast<float>(c), 0.0f, 1.0f);
    const float fv = std::clamp(v - static_cast<float>(r), 0.0f, 1.0f);
    auto h = [&](int dc, int dr) {
        return heights_[static_cast<size_t>((r + dr) * columns_ + c + dc)];
    };
    // The collider splits each cell along the diagonal from (c + 1, r) to (c, r + 1).
    if (fu + fv <= 1) return h(0, 0) + fu * (h(1, 0) - h(0, 0)) + fv * (h(0, 1) - h(0, 0));
    return h(1, 1) + (1 - fu) * (h(0, 1) - h(1, 1)) + (1 - fv) * (h(1, 0) - h(1, 1));
}

}  // namespace game
