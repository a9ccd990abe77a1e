/*
 * Measures a chain of points by arc length and answers queries about places along it. The queries
 * rest on a table of running lengths, which refresh rebuilds when it looks out of date and
 * segmentAt searches for the chord holding a distance. Curvature and crest are then derived by
 * sampling directionAt and pointAt on either side of a place. The table is mutable, so even const
 * queries may write to it.
 */
#include "TrackPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::vehicle {

void TrackPath::describe(Schema<TrackPath>& s) {
    s.field("points", &TrackPath::points);
}

void TrackPath::refresh() const {
    if (points.empty()) {
        arc_.clear();
        return;
    }
    if (arc_.size() == points.size() && seenFirst_ == points.front() && seenLast_ == points.back())
        return;
    arc_.resize(points.size());
    arc_[0] = 0;
    for (size_t i = 1; i < points.size(); ++i)
        arc_[i] = arc_[i - 1] + glm::length(points[i] - points[i - 1]);
    seenFirst_ = points.front();
    seenLast_ = points.back();
}

float TrackPath::length() const {
    refresh();
    return arc_.empty() ? 0.0f : arc_.back();
}

size_t TrackPath::segmentAt(float s) const {
    // The segment [i, i + 1] holding s; the caller has refreshed and has two points at least.
    auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
    // With arc lengths 0, 10, 20, s = 10 gives segment 1; s = 20 gives 2, which the min below
    // brings back to 1.
    const size_t i = it == arc_.begin() ? 0 : static_cast<size_t>(it - arc_.begin()) - 1;
    return std::min(i, points.size() - 2);
}

glm::vec3 TrackPath::pointAt(float s) const {
    refresh();
    if (points.empty()) return glm::vec3(0.0f);
    if (points.size() == 1 || !std::isfinite(s)) return points.front();
    s = std::clamp(s, 0.0f, arc_.back());
    const size_t i = segmentAt(s);
    const float len = arc_[i + 1] - arc_[i];
    // Repeated points make a segment of zero length, where the division must be avoided.
    const float t = len > 0 ? (s - arc_[i]) / len : 0.0f;
    return points[i] + (points[i + 1] - points[i]) * t;
}

glm::vec3 TrackPath::directionAt(float s) const {
    refresh();
    if (points.size() < 2) return {0, 0, 1};
    s = std::clamp(std::isfinite(s) ? s : 0.0f, 0.0f, arc_.back());
    size_t i = segmentAt(s);
    // Skip repeated points: their chord has no direction.
    while (i + 2 < points.size() && arc_[i + 1] - arc_[i] <= 0) ++i;
    const glm::vec3 d = points[i + 1] - points[i];
    const float len = glm::length(d);
    return len > 0 ? d / len : glm::vec3(0, 0, 1);
}

float TrackPath::nearest(const glm::vec3& position, float hint, float window) const {
    refresh();
    if (points.size() < 2) return 0.0f;
    size_t first = 0, last = points.size() - 2;
    // A hint of 100 with a window of 40 searches the segments from 60 to 140 metres, so another
    // stretch passing close by cannot win.
    if (hint >= 0 && std::isfinite(hint) && window > 0) {
        first = segmentAt(std::max(0.0f, hint - window));
        last = segmentAt(hint + window);
    }
    float best = std::numeric_limits<float>::max();
    float bestS = 0;
    for (size_t i = first; i <= last; ++i) {
        const glm::vec3 a = points[i];
        const glm::vec3 ab = points[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = a + ab * t;
        const float d2 = glm::dot(position - q, position - q);
        if (d2 < best) {
            best = d2;
            bestS = arc_[i] + (arc_[i + 1] - arc_[i]) * t;
        }
    }
    return bestS;
}

float TrackPath::curvatureAt(float s, float span) const {
    if (points.size() < 2 || !(span > 0)) return 0.0f;
    const glm::vec3 a = directionAt(s - span);
    const glm::vec3 b = directionAt(s + span);
    const float cross = a.z * b.x - a.x * b.z;  // positive when turning towards +x
    const float dot = a.x * b.x + a.z * b.z;
    // directionAt clamps at the ends, so the divisor is cut the same way: at s = 0 with span 4 the
    // turn is spread over 4 metres, not 8.
    const float from = std::max(0.0f, s - span), to = std::min(length(), s + span);
    if (to - from <= 0) return 0.0f;
    return std::atan2(cross, dot) / (to - from);
}

float TrackPath::crestAt(float s, float span) const {
    if (points.size() < 2 || !(span > 0)) return 0.0f;
    const float len = length();
    if (len < 2 * span) return 0.0f;
    // Moved inwards so that both outer samples lie on the path; near an end the bend is the one
    // found a span away from it.
    s = std::clamp(s, span, len - span);
    const float before = pointAt(s - span).y, here = pointAt(s).y, after = pointAt(s + span).y;
    // Negated second difference: heights 1, 2, 1 with span 2 give 0.5, a crest.
    return -(before - 2 * here + after) / (span * span);
}

}  // namespace platform::vehicle
