#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace tools::sprites {

// Axis-aligned bounds in pixel space; drawing never looks outside them.
struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// A 2D region given by a signed distance (negative inside) in pixel space, y down. Every
// distance must be 1-Lipschitz: the canvas skips supersampling where |d| rules out an edge.
// Angles are in degrees, 0 pointing right and growing clockwise on screen.
class Shape {
public:
    using Distance = std::function<float(glm::vec2)>;

    Shape(Distance distance, Box bounds);

    float distance(glm::vec2 p) const { return distance_(p); }
    const Box& bounds() const { return bounds_; }

    static Shape circle(glm::vec2 centre, float radius);
    static Shape ellipse(glm::vec2 centre, glm::vec2 radii);
    // A ring between radius - thickness/2 and radius + thickness/2.
    static Shape ring(glm::vec2 centre, float radius, float thickness);
    static Shape roundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius,
                            float angleDegrees = 0.0f);
    static Shape capsule(glm::vec2 a, glm::vec2 b, float radius);
    // A stroke of the given width along the points, with round joins and caps.
    static Shape polyline(std::vector<glm::vec2> points, float width);
    // A stroke along a circle from one angle clockwise to another, with round caps.
    static Shape arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees,
                     float width);
    static Shape polygon(std::vector<glm::vec2> points);
    static Shape star(glm::vec2 centre, float outerRadius, float innerRadius, int points,
                      float angleDegrees = -90.0f);

    Shape united(const Shape& other) const;
    Shape minus(const Shape& other) const;
    Shape intersected(const Shape& other) const;
    // Grows (or with a negative amount shrinks) the region: outlines and rounded corners.
    Shape grown(float amount) const;
    Shape moved(glm::vec2 offset) const;
    Shape rotated(glm::vec2 pivot, float degrees) const;
    // Scales about a point by a factor above zero: one drawing at several sizes.
    Shape scaled(glm::vec2 pivot, float factor) const;
    // Reflects about the vertical line x = axis.
    Shape mirroredX(float axis) const;

private:
    Distance distance_;
    Box bounds_;
};

// A point on a circle, angle as for Shape.
glm::vec2 polar(glm::vec2 centre, float radius, float angleDegrees);

}  // namespace tools::sprites
