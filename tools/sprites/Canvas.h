#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "Shape.h"

namespace tools::sprites {

// Straight (not premultiplied) colour, channels 0..1.
using Rgba = glm::vec4;
// Colour at a point in pixel space: gradients and other fills that vary over a shape.
using Paint = std::function<Rgba(glm::vec2)>;

Paint linearPaint(glm::vec2 from, Rgba fromColour, glm::vec2 to, Rgba toColour);
Paint radialPaint(glm::vec2 centre, float radius, Rgba inner, Rgba outer);

// A picture built by laying shapes over each other. Edges are antialiased by 4x4 supersampling
// of each shape's coverage; colours are kept premultiplied so that layering is exact.
class Canvas {
public:
    static constexpr int kSamplesPerAxis = 4;

    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Shape& shape, Rgba colour);
    void fill(const Shape& shape, const Paint& paint);
    // Lays another canvas over this one, its top-left corner at (x, y), clipped to this one.
    void place(const Canvas& other, int x, int y);

    // Straight-alpha colour of one pixel.
    Rgba pixel(int x, int y) const;
    // A box-filtered copy of the given size: the contact sheet's thumbnails.
    Canvas resized(int width, int height) const;
    // 8-bit straight-alpha RGBA rows, top first. Fully transparent pixels take the colour of
    // their visible neighbours, so a filtered sample at an edge does not pick up a dark fringe.
    std::vector<std::uint8_t> toRgba8() const;

private:
    int width_;
    int height_;
    std::vector<glm::vec4> premultiplied_;
};

}  // namespace tools::sprites
