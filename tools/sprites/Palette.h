#pragma once

#include <cstdint>

#include "Canvas.h"

namespace tools::sprites {

// The house palette and the shading every sprite shares, so icons, the title and the ad art
// read as one game's.
inline Rgba hex(std::uint32_t rgb, float alpha = 1.0f) {
    return Rgba(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha);
}
inline Rgba grey(float v, float alpha = 1.0f) {
    return Rgba(v, v, v, alpha);
}
// A top-to-bottom gradient between two heights.
Paint vertical(float top, Rgba topColour, float bottom, Rgba bottomColour);
// A soft shadow: a few widening layers, faint each.
void dropShadow(Canvas& c, const Shape& shape, glm::vec2 offset, float alpha = 0.28f);
// Shadow, dark outline, then the body: the house style for icons.
void outlined(Canvas& c, const Shape& shape, float outline, Rgba outlineColour, const Paint& body,
              glm::vec2 shadowOffset = {0.0f, 3.0f});

// The desert palette, with cold accents kept for snow and ice.
namespace palette {
inline const Rgba sandLight = hex(0xF7E7C1);
inline const Rgba sand = hex(0xE9C98F);
inline const Rgba sandDark = hex(0xC99D5E);
inline const Rgba orangeLight = hex(0xF9A94B);
inline const Rgba orange = hex(0xEE8222);
inline const Rgba orangeDeep = hex(0xC2531A);
inline const Rgba rust = hex(0x96391A);
inline const Rgba brown = hex(0x6E4122);
inline const Rgba brownDark = hex(0x3B2314);
inline const Rgba ink = hex(0x24160D);
inline const Rgba goldLight = hex(0xFFE68A);
inline const Rgba gold = hex(0xF6C12F);
inline const Rgba goldDeep = hex(0xCF8A12);
inline const Rgba metalLight = hex(0xC9BBA8);
inline const Rgba metal = hex(0x8F8172);
inline const Rgba metalDark = hex(0x5A4E44);
inline const Rgba green = hex(0x62B23F);
inline const Rgba greenDeep = hex(0x3C7A2A);
inline const Rgba greenLight = hex(0xB9E09A);
inline const Rgba red = hex(0xD43B2B);
inline const Rgba redDeep = hex(0x8E2218);
inline const Rgba iceLight = hex(0xE2F5FD);
inline const Rgba ice = hex(0x8ED3F1);
inline const Rgba iceDeep = hex(0x2F78B8);
inline const Rgba iceDark = hex(0x1B4A7A);
inline const Rgba white = hex(0xFFFFFF);
}  // namespace palette

}  // namespace tools::sprites
