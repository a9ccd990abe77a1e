/*
 * Checks the sprite canvas through the pixels it produces: antialiased coverage, blending, export
 * to bytes, and moving one canvas onto another. Shapes are filled by the sign and size of their
 * distance function, so the first test compares that result with a plain count of samples. The
 * other tests use small canvases whose expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Canvas.h"
#include "Shape.h"

namespace tools::sprites {
namespace {

using glm::vec2;

// One shape to compare, with a label that names it when pixels differ.
struct CoverageCase {
    std::string label;
    Shape shape;
};

// The canvas skips supersampling where the centre distance rules out an edge; that is only
// sound if every shape's distance is honest. Brute-force coverage must agree everywhere.
TEST(Canvas, CoverageMatchesBruteForceSupersamplingForEveryShapeKind) {
    // The derived shapes matter as much as the plain ones. A shape scaled by 0.55 must scale its
    // distance too, or the value would be too large and a pixel on the edge could be taken for a
    // full or empty one.
    const std::vector<CoverageCase> cases = {
        {"circle", Shape::circle({20, 20}, 13.3f)},
        {"flat ellipse", Shape::ellipse({20, 20}, {17, 4.5f})},
        {"tall ellipse", Shape::ellipse({20, 20}, {3.2f, 16})},
        {"ring", Shape::ring({20, 20}, 12, 3)},
        {"rotated box", Shape::roundedBox({20, 20}, {14, 5}, 2, 33)},
        {"arc", Shape::arc({20, 20}, 12, 200, 430, 4)},
        {"star", Shape::star({20, 20}, 16, 6, 5)},
        {"polyline", Shape::polyline({{4, 30}, {18, 6}, {36, 28}}, 3)},
        {"cut disc", Shape::circle({20, 20}, 15).minus(Shape::circle({26, 18}, 9))},
        {"rotated mirrored",
         Shape::capsule({6, 8}, {30, 14}, 3).rotated({20, 20}, 70).mirroredX(21)},
        {"shrunk union", Shape::circle({14, 20}, 9).united(Shape::circle({27, 20}, 9)).grown(-2)},
        {"scaled down", Shape::star({20, 20}, 30, 12, 5).scaled({20, 20}, 0.55f)},
        {"scaled up", Shape::roundedBox({18, 22}, {6, 3}, 1, 20).scaled({20, 20}, 2.5f)},
    };
    for (const auto& c : cases) {
        Canvas canvas(40, 40);
        // Opaque white on an empty canvas, so a pixel's alpha is its coverage.
        canvas.fill(c.shape, Rgba(1, 1, 1, 1));
        int mismatches = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Counts hits on a 4 by 4 grid at offsets 0.125, 0.375, 0.625 and 0.875 of the
                // pixel; 8 hits of 16 mean an alpha of 0.5.
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (c.shape.distance({x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4}) < 0)
                            ++inside;
                if (std::abs(canvas.pixel(x, y).a - inside / 16.0f) > 1e-6f) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.label;
    }
}

TEST(Canvas, EdgeThroughPixelCentreGivesHalfCoverage) {
    Canvas canvas(5, 1);
    // The second argument is half the size, so the right edge lies at x = 2.5. In pixel 2 the
    // sample columns at 2.125 and 2.375 are inside and the other two outside, which gives one
    // half.
    canvas.fill(Shape::roundedBox({0, 0.5f}, {2.5f, 10}, 0), Rgba(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(canvas.pixel(1, 0).a, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixel(2, 0).a, 0.5f);
    EXPECT_FLOAT_EQ(canvas.pixel(3, 0).a, 0.0f);
}

TEST(Canvas, LayersCompositeOverInStraightAlpha) {
    Canvas canvas(1, 1);
    Shape all = Shape::roundedBox({0.5f, 0.5f}, {4, 4}, 0);
    canvas.fill(all, Rgba(0, 0, 1, 0.5f));
    canvas.fill(all, Rgba(1, 0, 0, 0.5f));
    Rgba p = canvas.pixel(0, 0);
    // Alpha is 0.5 + 0.5 * 0.5 = 0.75. Red adds 0.5 and the blue beneath 0.25, and dividing by
    // 0.75 gives 2/3 and 1/3.
    EXPECT_FLOAT_EQ(p.a, 0.75f);
    EXPECT_NEAR(p.r, 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(p.b, 1.0f / 3.0f, 1e-6f);
}

TEST(Canvas, BytesAreStraightAlphaAndTransparentPixelsTakeNeighbourColour) {
    Canvas canvas(8, 1);
    // The box spans x from 0 to 2, so pixels 0 and 1 are painted and pixel 2 is the first empty
    // one.
    canvas.fill(Shape::roundedBox({1, 0.5f}, {1, 4}, 0), Rgba(1, 0.5f, 0, 0.5f));
    auto bytes = canvas.toRgba8();
    ASSERT_EQ(bytes.size(), 8u * 4u);
    // Half-transparent orange stays orange rather than turning dark.
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[3], 128);
    // The next pixel is empty but carries the colour, so filtering adds no dark fringe.
    EXPECT_EQ(bytes[2 * 4 + 0], 255);
    EXPECT_EQ(bytes[2 * 4 + 1], 128);
    EXPECT_EQ(bytes[2 * 4 + 3], 0);
    // Far from any art the colour stays empty.
    EXPECT_EQ(bytes[7 * 4 + 0], 0);
    EXPECT_EQ(bytes[7 * 4 + 3], 0);
}

TEST(Canvas, PlaceAndResizeKeepArtWithinBounds) {
    Canvas art(8, 8);
    art.fill(Shape::roundedBox({4, 4}, {4, 4}, 0), Rgba(0, 1, 0, 1));
    Canvas small = art.resized(2, 2);
    EXPECT_FLOAT_EQ(small.pixel(1, 1).a, 1.0f);
    EXPECT_FLOAT_EQ(small.pixel(1, 1).g, 1.0f);

    Canvas target(4, 4);
    target.place(small, 3, -1);  // partly off the edge: clipped, not wrapped
    // Row 1 of the art lands on row 0 of the target. Its second column would fall at x = 4, which
    // in a row-by-row buffer 4 wide is pixel (0, 1), hence the check there.
    EXPECT_FLOAT_EQ(target.pixel(3, 0).a, 1.0f);
    EXPECT_FLOAT_EQ(target.pixel(0, 1).a, 0.0f);
    EXPECT_FLOAT_EQ(target.pixel(3, 1).a, 0.0f);
}

}  // namespace
}  // namespace tools::sprites
