/*
 * Shading helpers that layer fills on a Canvas, each later fill covering the earlier ones, which
 * is why the body goes last.
 */
#include "Palette.h"

namespace tools::sprites {

Paint vertical(float top, Rgba topColour, float bottom, Rgba bottomColour) {
    return linearPaint({0.0f, top}, topColour, {0.0f, bottom}, bottomColour);
}

void dropShadow(Canvas& c, const Shape& shape, glm::vec2 offset, float alpha) {
    // With the default alpha each layer has 0.127: about 0.335 where all three overlap, fading to
    // 0.127 in the outermost 1.5 pixels.
    for (int i = 0; i < 3; ++i)
        c.fill(shape.moved(offset).grown(static_cast<float>(i) * 1.5f),
               Rgba(0.0f, 0.0f, 0.0f, alpha / 2.2f));
}

void outlined(Canvas& c, const Shape& shape, float outline, Rgba outlineColour, const Paint& body,
              glm::vec2 shadowOffset) {
    dropShadow(c, shape.grown(outline), shadowOffset);
    c.fill(shape.grown(outline), outlineColour);
    c.fill(shape, body);
}

}  // namespace tools::sprites
