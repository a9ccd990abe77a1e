/*
 * Builds each shape as a signed-distance function, negative inside, paired with a box that says
 * where to look for it. Primitives capture their parameters by value; combining and transforming
 * wrap copies of existing functions in a new one and leave the source shapes unchanged. Both
 * halves must be kept in step: Canvas::fill visits only the box, so one too large costs time,
 * while one too small cuts the drawing off.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

namespace tools::sprites {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

Box around(glm::vec2 centre, glm::vec2 half) {
    return {centre - half, centre + half};
}

Box boundsOf(const std::vector<glm::vec2>& points, float pad) {
    // Needs at least one point, since the box starts from the first.
    Box b{points.front(), points.front()};
    for (auto p : points) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    b.min -= glm::vec2(pad);
    b.max += glm::vec2(pad);
    return b;
}

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // Clamping makes points past either end measure to that end, which gives capsules their round
    // caps. A zero-length segment falls back to the distance from a.
    float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

}  // namespace

// Rows run top first, so y grows downwards and positive angles turn clockwise on screen: 90
// degrees lies below the centre.
glm::vec2 polar(glm::vec2 centre, float radius, float angleDegrees) {
    float a = angleDegrees * kDegrees;
    return centre + radius * glm::vec2(std::cos(a), std::sin(a));
}

Shape::Shape(Distance distance, Box bounds) : distance_(std::move(distance)), bounds_(bounds) {}

Shape Shape::circle(glm::vec2 centre, float radius) {
    return Shape([=](glm::vec2 p) { return glm::length(p - centre) - radius; },
                 around(centre, glm::vec2(radius)));
}

Shape Shape::ellipse(glm::vec2 centre, glm::vec2 radii) {
    // Scaled-circle distance: exact on the outline, never larger than the true distance.
    float shortest = std::min(radii.x, radii.y);
    // For radii (20, 10), a point at (30, 0) from the centre gives (1.5 - 1) * 10 = 5 where the
    // true distance is 10; the low value only costs extra sampling.
    return Shape([=](glm::vec2 p) { return (glm::length((p - centre) / radii) - 1.0f) * shortest; },
                 around(centre, radii));
}

Shape Shape::ring(glm::vec2 centre, float radius, float thickness) {
    // The radius runs along the middle of the band: radius 10 with thickness 4 covers 8 to 12.
    float half = thickness * 0.5f;
    return Shape([=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - half; },
                 around(centre, glm::vec2(radius + half)));
}

Shape Shape::roundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius,
                        float angleDegrees) {
    // Capped at the shorter half side so inner can't go negative; an oversized radius gives a
    // pill.
    float r = std::min({cornerRadius, halfSize.x, halfSize.y});
    float c = std::cos(angleDegrees * kDegrees), s = std::sin(angleDegrees * kDegrees);
    glm::vec2 inner = halfSize - glm::vec2(r);
    auto distance = [=](glm::vec2 p) {
        glm::vec2 d = p - centre;
        // Turns the point back by the box's angle, so the rest can treat the box as upright.
        glm::vec2 local(c * d.x + s * d.y, -s * d.x + c * d.y);
        glm::vec2 q = glm::abs(local) - inner;
        // The first term measures outside the inner box, the second inside it. With half size (10,
        // 5) and r = 2, local (13, 0) gives q = (5, -3) and 5 + 0 - 2 = 3.
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
    glm::vec2 extent(std::abs(c) * halfSize.x + std::abs(s) * halfSize.y,
                     std::abs(s) * halfSize.x + std::abs(c) * halfSize.y);
    return Shape(distance, around(centre, extent));
}

Shape Shape::capsule(glm::vec2 a, glm::vec2 b, float radius) {
    return Shape([=](glm::vec2 p) { return segmentDistance(p, a, b) - radius; },
                 boundsOf({a, b}, radius));
}

Shape Shape::polyline(std::vector<glm::vec2> points, float width) {
    float half = width * 0.5f;
    // Must be worked out before the points are moved into the lambda.
    Box bounds = boundsOf(points, half);
    return Shape(
        [points = std::move(points), half](glm::vec2 p) {
            float best = glm::length(p - points.front());
            for (size_t i = 1; i < points.size(); ++i)
                best = std::min(best, segmentDistance(p, points[i - 1], points[i]));
            return best - half;
        },
        bounds);
}

Shape Shape::arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, float width) {
    float half = width * 0.5f;
    float span = toDegrees - fromDegrees;
    glm::vec2 a = polar(centre, radius, fromDegrees), b = polar(centre, radius, toDegrees);
    auto distance = [=](glm::vec2 p) {
        glm::vec2 d = p - centre;
        float angle = std::atan2(d.y, d.x) / kDegrees - fromDegrees;
        // Wraps the angle into 0 to 360, so arcs may cross the atan2 seam: for 170 to 200 degrees,
        // a point at -170 becomes 20, within the span of 30. A toDegrees below fromDegrees leaves
        // only the two end caps.
        angle -= 360.0f * std::floor(angle / 360.0f);
        if (angle <= span) return std::abs(glm::length(d) - radius) - half;
        return std::min(glm::length(p - a), glm::length(p - b)) - half;
    };
    return Shape(distance, around(centre, glm::vec2(radius + half)));
}

Shape Shape::polygon(std::vector<glm::vec2> points) {
    Box bounds = boundsOf(points, 0.0f);
    return Shape(
        [v = std::move(points)](glm::vec2 p) {
            float d = glm::dot(p - v[0], p - v[0]);
            float sign = 1.0f;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                glm::vec2 e = v[j] - v[i], w = p - v[i];
                glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
                d = std::min(d, glm::dot(b, b));
                // Counts the edge's lower end but not its upper one, so a ray through a shared
                // corner isn't counted twice. Each crossing flips the sign, so winding direction
                // doesn't matter and doubly enclosed areas become holes.
                bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
            }
            return sign * std::sqrt(d);
        },
        bounds);
}

Shape Shape::star(glm::vec2 centre, float outerRadius, float innerRadius, int points,
                  float angleDegrees) {
    // Outer and inner corners alternate, outer first: 5 points make 10 corners, 36 degrees apart.
    std::vector<glm::vec2> corners;
    for (int i = 0; i < points * 2; ++i)
        corners.push_back(
            polar(centre, i % 2 == 0 ? outerRadius : innerRadius,
                  angleDegrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)));
    return polygon(std::move(corners));
}

Shape Shape::united(const Shape& other) const {
    Box b{glm::min(bounds_.min, other.bounds_.min), glm::max(bounds_.max, other.bounds_.max)};
    return Shape([a = distance_, o = other.distance_](glm::vec2 p) { return std::min(a(p), o(p)); },
                 b);
}

Shape Shape::minus(const Shape& other) const {
    // Negating the other distance turns it inside out. Cutting never extends a shape, so the box
    // can stay.
    return Shape(
        [a = distance_, o = other.distance_](glm::vec2 p) { return std::max(a(p), -o(p)); },
        bounds_);
}

Shape Shape::intersected(const Shape& other) const {
    // For boxes well apart, min ends up above max and the loops in Canvas::fill run zero times.
    Box b{glm::max(bounds_.min, other.bounds_.min), glm::min(bounds_.max, other.bounds_.max)};
    return Shape([a = distance_, o = other.distance_](glm::vec2 p) { return std::max(a(p), o(p)); },
                 b);
}

Shape Shape::grown(float amount) const {
    Box b{bounds_.min - glm::vec2(amount), bounds_.max + glm::vec2(amount)};
    // Lowering the distance moves the outline outwards: a circle of radius 10 grown by 3 has
    // radius 13.
    return Shape([a = distance_, amount](glm::vec2 p) { return a(p) - amount; }, b);
}

Shape Shape::moved(glm::vec2 offset) const {
    return Shape([a = distance_, offset](glm::vec2 p) { return a(p - offset); },
                 Box{bounds_.min + offset, bounds_.max + offset});
}

Shape Shape::rotated(glm::vec2 pivot, float degrees) const {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    auto turn = [=](glm::vec2 d, float sign) {
        return glm::vec2(c * d.x - sign * s * d.y, sign * s * d.x + c * d.y);
    };
    // An upright box around the four turned corners still holds the shape, though looser with each
    // further rotation.
    std::vector<glm::vec2> corners;
    for (glm::vec2 k : {bounds_.min, bounds_.max, glm::vec2(bounds_.min.x, bounds_.max.y),
                        glm::vec2(bounds_.max.x, bounds_.min.y)})
        corners.push_back(pivot + turn(k - pivot, 1.0f));
    return Shape(
        [a = distance_, pivot, turn](glm::vec2 p) { return a(pivot + turn(p - pivot, -1.0f)); },
        boundsOf(corners, 0.0f));
}

Shape Shape::scaled(glm::vec2 pivot, float factor) const {
    // Distances scale with the shape, which keeps them honest.
    return Shape(
        [a = distance_, pivot, factor](glm::vec2 p) {
            // Samples the unscaled shape, then scales the answer: a circle of radius 10 doubled
            // about its centre gives, at 26, (13 - 10) * 2 = 6. The factor must be positive, or
            // the box's min and max would swap.
            return a(pivot + (p - pivot) / factor) * factor;
        },
        Box{pivot + (bounds_.min - pivot) * factor, pivot + (bounds_.max - pivot) * factor});
}

Shape Shape::mirroredX(float axis) const {
    // Mirroring swaps left and right, so the new min comes from the old max: 2 to 5 about axis 10
    // becomes 15 to 18.
    Box b{{2.0f * axis - bounds_.max.x, bounds_.min.y},
          {2.0f * axis - bounds_.min.x, bounds_.max.y}};
    return Shape([a = distance_, axis](glm::vec2 p) { return a({2.0f * axis - p.x, p.y}); }, b);
}

}  // namespace tools::sprites
