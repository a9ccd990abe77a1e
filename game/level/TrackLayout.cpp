/*
 * Turns a level's list of track pieces into points along the centre line and answers where the
 * road is at a given distance. The constructor walks the pieces once, each starting where the last
 * one ended, and at() then interpolates between the stored samples, which stay in order of s.
 */
#include "TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kChordError = 0.08;  // metres a chord may stray from the curve
constexpr double kLongestChord = 8;

double smoothstep(double t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

glm::vec3 TrackLayout::side(float heading) {
    return {std::cos(heading), 0, -std::sin(heading)};
}

glm::vec3 TrackLayout::forward(float heading) {
    return {std::sin(heading), 0, std::cos(heading)};
}

TrackLayout::TrackLayout(const LevelSpec& level) {
    // Doubles while walking the pieces, so long tracks do not drift.
    double x = 0, z = 0, h = 0, heading = 0, s = 0;
    samples_.push_back({glm::vec3(0.0f), 0, 0});
    std::vector<TrackSegment> pieces = level.track;
    // The run-out is added to the copy only, so finish_, taken from the level itself, lies before
    // the end of the samples.
    pieces.push_back({TrackSegment::Kind::Straight, LevelDescription::kRunOut, 0, 0, 0});
    finish_ = level.length();
    for (const TrackSegment& p : pieces) {
        const double len = p.length;
        double step = kLongestChord;
        // A chord c on a circle of radius r strays c² / 8r from it, solved here for c: a radius of
        // 25 m allows chords of 4 m.
        if (p.kind == TrackSegment::Kind::Turn) step = std::sqrt(8 * p.radius * kChordError);
        if (p.rise != 0) {
            // The height follows a smoothstep, bending at most 6 rise / length².
            const double bend = 6 * std::abs(p.rise) / (len * len);
            step = std::min(step, std::sqrt(8 * kChordError / bend));
        }
        step = std::clamp(step, 1.0, kLongestChord);
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        const double x0 = x, z0 = z, h0 = h, heading0 = heading, s0 = s;
        const double turn = p.kind == TrackSegment::Kind::Turn ? p.angle * kPi / 180 : 0;
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double hd = heading0 + turn * t;
            if (p.kind == TrackSegment::Kind::Turn) {
                // A negative turn flips the radius, which puts the centre of the bend on the other
                // side: from heading 0 at radius 25, +90 degrees ends at x 25, z 25 and -90 at x
                // -25, z 25.
                const double r = turn > 0 ? p.radius : -p.radius;
                x = x0 + r * (std::cos(heading0) - std::cos(hd));
                z = z0 + r * (std::sin(hd) - std::sin(heading0));
            } else {
                x = x0 + std::sin(heading0) * len * t;
                z = z0 + std::cos(heading0) * len * t;
            }
            h = h0 + p.rise * smoothstep(t);
            samples_.push_back(
                {glm::vec3(static_cast<float>(x), static_cast<float>(h), static_cast<float>(z)),
                 static_cast<float>(hd), static_cast<float>(s0 + len * t)});
        }
        heading = heading0 + turn;
        s = s0 + len;
    }
}

TrackSample TrackLayout::at(float s) const {
    if (s <= 0) return samples_.front();
    if (s >= samples_.back().s) return samples_.back();
    // The two returns above leave s strictly inside the range, so the sample found has one before
    // it and is not the end.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), s,
                               [](float v, const TrackSample& t) { return v < t.s; });
    const TrackSample& b = *it;
    const TrackSample& a = *(it - 1);
    const float t = (s - a.s) / std::max(b.s - a.s, 1e-6f);
    // The heading of the chord, so things placed on it line up with the road as built.
    const glm::vec3 d = b.position - a.position;
    return {a.position + d * t, std::atan2(d.x, d.z), s};
}

}  // namespace game
