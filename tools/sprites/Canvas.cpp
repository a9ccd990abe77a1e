/*
 * Rasterises signed-distance shapes into a grid of premultiplied float colours and converts the
 * result to 8-bit straight alpha. Filling takes coverage from the shape's distance and colour from
 * the paint, then composites over what is already there, so the order of calls is the order of
 * layers. Placing and resizing work directly on the premultiplied grid, while reading a pixel or
 * exporting bytes divides the alpha back out.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace tools::sprites {

namespace {

// Passes of colour bleeding into transparent pixels: enough for mipmaps a few levels down.
constexpr int kBleedPasses = 4;

// Rounds to nearest, so 0.5 becomes 128 and an alpha below about 0.002 becomes 0; toRgba8 relies
// on that to decide what counts as transparent.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Paint linearPaint(glm::vec2 from, Rgba fromColour, glm::vec2 to, Rgba toColour) {
    glm::vec2 axis = to - from;
    float len2 = glm::dot(axis, axis);
    return [=](glm::vec2 p) {
        // Projects p onto the axis and holds the end colours beyond it: from (0, 10) to (0, 30), a
        // point at y = 15 gives 100 / 400 = 0.25. Coinciding ends give fromColour everywhere.
        float t = len2 > 0.0f ? std::clamp(glm::dot(p - from, axis) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::mix(fromColour, toColour, t);
    };
}

Paint radialPaint(glm::vec2 centre, float radius, Rgba inner, Rgba outer) {
    return [=](glm::vec2 p) {
        float t = std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f);
        return glm::mix(inner, outer, t);
    };
}

// Negative sizes become 0. The grid's size reads width_ and height_, so those must stay declared
// before it.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      premultiplied_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

void Canvas::fill(const Shape& shape, Rgba colour) {
    fill(shape, [colour](glm::vec2) { return colour; });
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    const Box& b = shape.bounds();
    int x0 = std::max(0, static_cast<int>(std::floor(b.min.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.min.y)));
    // The upper limits are exclusive: a right bound of 10.2 gives 12, so column 11 is the last one
    // visited. Clipping to the canvas here is what keeps the indexing below in range.
    int x1 = std::min(width_, static_cast<int>(std::ceil(b.max.x)) + 1);
    int y1 = std::min(height_, static_cast<int>(std::ceil(b.max.y)) + 1);
    constexpr float kStep = 1.0f / kSamplesPerAxis;
    constexpr float kAllSamples = kSamplesPerAxis * kSamplesPerAxis;
    // Farther than this from the centre, no part of the pixel can cross the edge.
    constexpr float kHalfDiagonal = 0.7072f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float d = shape.distance(centre);
            float coverage;
            // Both shortcuts need a distance that never overstates the true one; a shape that did
            // would lose partly covered pixels or get hard edges.
            if (d >= kHalfDiagonal) {
                continue;
            } else if (d <= -kHalfDiagonal) {
                coverage = 1.0f;
            } else {
                int inside = 0;
                for (int sy = 0; sy < kSamplesPerAxis; ++sy)
                    for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                        glm::vec2 p(
                            static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * kStep,
                            static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * kStep);
                        // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel. A vertical
                        // edge through its middle catches 8 of 16, a coverage of 0.5.
                        if (shape.distance(p) < 0.0f) ++inside;
                    }
                if (inside == 0) continue;
                coverage = static_cast<float>(inside) / kAllSamples;
            }
            // The paint is asked once per pixel, at the centre, even on edges. Clamping keeps each
            // stored colour channel no larger than its alpha.
            Rgba c = glm::clamp(paint(centre), glm::vec4(0.0f), glm::vec4(1.0f));
            float a = c.a * coverage;
            glm::vec4 src(glm::vec3(c) * a, a);
            glm::vec4& dst = premultiplied_[static_cast<size_t>(y) * width_ + x];
            dst = src + dst * (1.0f - a);
        }
    }
}

void Canvas::place(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.height_; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        for (int sx = 0; sx < other.width_; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= width_) continue;
            const glm::vec4& src =
                other.premultiplied_[static_cast<size_t>(sy) * other.width_ + sx];
            glm::vec4& dst = premultiplied_[static_cast<size_t>(ty) * width_ + tx];
            // The source is already premultiplied, so it is added as it stands; only the part of
            // the target it leaves uncovered is kept.
            dst = src + dst * (1.0f - src.a);
        }
    }
}

Rgba Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba(0.0f);
    glm::vec4 p = premultiplied_[static_cast<size_t>(y) * width_ + x];
    if (p.a <= 0.0f) return Rgba(0.0f);
    return Rgba(glm::vec3(p) / p.a, p.a);
}

Canvas Canvas::resized(int width, int height) const {
    Canvas out(width, height);
    if (width_ == 0 || height_ == 0) return out;
    float fx = static_cast<float>(width_) / static_cast<float>(std::max(width, 1));
    float fy = static_cast<float>(height_) / static_cast<float>(std::max(height, 1));
    for (int y = 0; y < out.height_; ++y) {
        int sy0 = static_cast<int>(std::floor(static_cast<float>(y) * fy));
        // Taking at least one source row lets enlarging repeat pixels. Shrinking 10 rows to 4
        // averages rows 0-1, 2-4, 5-6 and 7-9, so blocks can differ in size.
        int sy1 = std::max(sy0 + 1, static_cast<int>(std::floor(static_cast<float>(y + 1) * fy)));
        for (int x = 0; x < out.width_; ++x) {
            int sx0 = static_cast<int>(std::floor(static_cast<float>(x) * fx));
            int sx1 =
                std::max(sx0 + 1, static_cast<int>(std::floor(static_cast<float>(x + 1) * fx)));
            glm::vec4 sum(0.0f);
            int n = 0;
            for (int sy = sy0; sy < std::min(sy1, height_); ++sy)
                for (int sx = sx0; sx < std::min(sx1, width_); ++sx, ++n)
                    sum += premultiplied_[static_cast<size_t>(sy) * width_ + sx];
            // Averaging premultiplied values weights each colour by its alpha, so transparent
            // pixels thin the result without darkening its hue.
            if (n > 0) out.premultiplied_[static_cast<size_t>(y) * width + x] = sum / float(n);
        }
    }
    return out;
}

std::vector<std::uint8_t> Canvas::toRgba8() const {
    std::vector<glm::vec4> straight(premultiplied_.size(), glm::vec4(0.0f));
    std::vector<bool> known(premultiplied_.size(), false);
    for (size_t i = 0; i < premultiplied_.size(); ++i) {
        const glm::vec4& p = premultiplied_[i];
        // Tests the rounded byte, not the float, so pixels too faint to show also take their
        // neighbours' colour.
        if (toByte(p.a) == 0) continue;
        straight[i] = glm::vec4(glm::vec3(p) / p.a, p.a);
        known[i] = true;
    }
    for (int pass = 0; pass < kBleedPasses; ++pass) {
        // Each pass reads known and marks next, so colour spreads exactly one pixel per pass in
        // every direction. Marking known directly would smear it along the scan order.
        std::vector<bool> next = known;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                glm::vec3 sum(0.0f);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        size_t j = static_cast<size_t>(ny) * width_ + nx;
                        if (!known[j]) continue;
                        sum += glm::vec3(straight[j]);
                        ++n;
                    }
                if (n == 0) continue;
                // Alpha stays 0, so the borrowed colour is invisible itself. Pixels the passes
                // don't reach stay black and transparent.
                straight[i] = glm::vec4(sum / static_cast<float>(n), 0.0f);
                next[i] = true;
            }
        known = std::move(next);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(straight.size() * 4);
    for (const glm::vec4& s : straight)
        for (int c = 0; c < 4; ++c) bytes.push_back(toByte(s[c]));
    return bytes;
}

}  // namespace tools::sprites
