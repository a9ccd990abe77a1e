/*
 * Computes small repeating surface pictures from arithmetic alone, with no image files and no
 * stored state. paint walks the pixel grid, asks texel for a brightness and tint at each pixel's
 * centre, and packs the result into bytes. texel builds its patterns from a per-pixel hash for
 * grain, wrapped noise for soft variation, and band for lines and stripes. The seeds are fixed, so
 * a pattern comes out the same on each run. tilesPerMetre stands apart and only says how densely a
 * pattern repeats.
 */
#include "ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace platform::render::gl {

namespace {

constexpr int N = ProceduralTextures::kSize;

// Mixes coordinates and seed in unsigned arithmetic, where overflow wraps by definition, then
// scales 16 of the bits to 0..1, both ends included.
float hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Value noise on a grid of `cells` per tile, wrapping so the tile repeats without seams.
float noise(float u, float v, int cells, int seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The double modulo brings negative indices into range and turns index `cells` back into 0:
    // with 4 cells, the right neighbour of cell 3 is cell 0.
    auto at = [&](int i, int j) {
        return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Four octaves, each with twice the cells and half the weight of the one before. The weights add
// up to 0.9375, so dividing by norm brings the sum back to 0..1.
float fbm(float u, float v, int cells, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < 4; ++o) {
        sum += noise(u, v, cells << o, seed + o) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// 1 within half of centre, then a straight fall to 0 at half + soft; soft must not be 0. band(u,
// 0.3, 0.05, 0.05) at u = 0.375 has d = 0.075 and gives 0.5.
float band(float x, float centre, float half, float soft) {
    const float d = std::abs(x - centre);
    return 1.0f - std::clamp((d - half) / soft, 0.0f, 1.0f);
}

struct Rgb {
    float r, g, b;
};

Rgb grey(float v) {
    return {v, v, v};
}

Rgb texel(MaterialTexture pattern, float u, float v) {
    constexpr float kTwoPi = 6.2831853f;
    switch (pattern) {
        case MaterialTexture::Sand: {
            // Wind ripples over fine grain.
            const float ripple = 0.5f + 0.5f * std::sin(kTwoPi * (v * 6 + fbm(u, v, 4, 3) * 1.5f));
            const float grain = hash(static_cast<int>(u * N), static_cast<int>(v * N), 7);
            const float s =
                0.86f + 0.1f * ripple + 0.08f * (grain - 0.5f) + 0.1f * (fbm(u, v, 2, 1) - 0.5f);
            return {s * 1.02f, s, s * 0.96f};
        }
        case MaterialTexture::Snow: {
            const float sparkle =
                hash(static_cast<int>(u * N), static_cast<int>(v * N), 11) > 0.97f ? 0.08f : 0.0f;
            const float s = 0.93f + 0.07f * (fbm(u, v, 3, 5) - 0.5f) + sparkle;
            return {s * 0.98f, s, s * 1.02f};
        }
        case MaterialTexture::Rock: {
            const float n = fbm(u, v, 4, 9);
            // Noise passes through 0.5 along winding contour lines, so a narrow band round that
            // value draws thin cracks.
            const float crack = band(noise(u, v, 5, 13), 0.5f, 0.015f, 0.03f);
            const float strata = 0.05f * std::sin(kTwoPi * (v * 5 + n));
            return grey(0.82f + 0.3f * (n - 0.5f) + strata - 0.3f * crack);
        }
        case MaterialTexture::Road: {
            // A sand-and-gravel trail; u runs across it: loose sand on the shoulders at both
            // ends, pebbles and packed grit between, darker where wheels have pressed ruts
            // down the middle and lighter tracks either side of them. No paint.
            const float grit =
                0.9f + 0.12f * (fbm(u, v, 8, 17) - 0.5f) +
                0.06f * (hash(static_cast<int>(u * N), static_cast<int>(v * N), 19) - 0.5f);
            // Pebbles: small soft blobs, some lighter and some darker than the grit.
            const float blob = std::clamp((noise(u, v, 56, 37) - 0.7f) * 5, 0.0f, 1.0f);
            // The second noise picks the sign: below 0.45 the pebble is darker than the grit,
            // above it lighter.
            const float pebble = blob * (noise(u, v, 56, 41) - 0.45f) * 0.25f;
            if (u < 0.125f || u > 0.875f) {
                // Sand spilling onto the edge, with a fringe of gravel.
                const float edge = u < 0.125f ? u / 0.125f : (1 - u) / 0.125f;
                const float sand = 1.2f + 0.05f * (fbm(u, v, 4, 43) - 0.5f);
                // Squaring edge lets the sand dominate: at u = 0.0625 the mix is only a quarter
                // grit. At u = 0.125 it is all grit, so the brightness meets the middle part
                // without a step.
                const float s = sand + (grit + pebble - sand) * edge * edge;
                return {s * 1.0f, s * 0.97f, s * 0.9f};
            }
            const float rut = band(u, 0.445f, 0.02f, 0.025f) + band(u, 0.555f, 0.02f, 0.025f);
            const float tracks = band(u, 0.3f, 0.05f, 0.05f) + band(u, 0.7f, 0.05f, 0.05f);
            const float streak = 0.05f * (noise(u * 8, v, 16, 47) - 0.5f);
            // The streaks are multiplied by the wheel marks, so they show only there. A rut takes
            // off 0.12, a track just 0.04.
            const float s = grit + pebble - 0.12f * rut - 0.04f * tracks + streak * (rut + tracks);
            return {s * 1.02f, s, s * 0.95f};
        }
        case MaterialTexture::SnowRoad: {
            // Packed snow with two darker wheel ruts.
            const float n = 0.95f + 0.08f * (fbm(u, v, 6, 23) - 0.5f);
            if (u < 0.125f || u > 0.875f) return grey(n * 1.08f);
            const float rut = band(u, 0.3f, 0.05f, 0.05f) + band(u, 0.7f, 0.05f, 0.05f);
            const float streak = 0.04f * (noise(u * 8, v, 16, 29) - 0.5f);
            const float s = n - 0.14f * rut + streak;
            return {s * 0.97f, s * 0.98f, s * 1.02f};
        }
        case MaterialTexture::Metal: {
            // Brushed along u with a faint panel seam.
            const float brush = noise(u, v * 0.02f, 64, 31);
            // The seam lies at v = 0 and 0.5. It is so thin that of 128 rows only 0 and 64 catch
            // it: their centres sit 0.0078 from the seam and get about 0.62 of the darkening.
            const float seam = band(std::fmod(v * 2, 1.0f), 0.0f, 0.004f, 0.01f);
            return grey(0.95f + 0.1f * (brush - 0.5f) - 0.12f * seam);
        }
        case MaterialTexture::Stripes: {
            // Diagonal bands, half dark: a hazard marking.
            const float t = std::fmod(u + v, 1.0f);
            return grey(0.28f + 0.72f * band(t, 0.25f, 0.23f, 0.02f));
        }
        case MaterialTexture::Chequers: {
            const bool dark = (u < 0.5f) != (v < 0.5f);
            return grey(dark ? 0.12f : 1.0f);
        }
        case MaterialTexture::Chevrons: {
            // Light arrow heads pointing along +u on a dark ground, two to a tile.
            const float t = std::fmod(u - std::abs(v - 0.5f) + 1.0f, 0.5f) * 2;
            // The + 1 above keeps fmod's argument positive, as u - |v - 0.5| can fall to nearly
            // -0.5 and a negative remainder would lose the arrow there.
            return grey(0.3f + 0.7f * band(t, 0.3f, 0.16f, 0.04f));
        }
        case MaterialTexture::None:
            break;
    }
    return grey(1.0f);
}

// 1.0 is stored as 204, and 1.25 or more as 255. The clamp comes before the cast because
// converting a float outside the byte's range is undefined; the 0.5 rounds to nearest.
uint8_t byte(float x) {
    return static_cast<uint8_t>(std::clamp(x * 255.0f / 1.25f, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

std::vector<uint8_t> ProceduralTextures::paint(MaterialTexture pattern) {
    if (pattern == MaterialTexture::None) return {};
    std::vector<uint8_t> out(static_cast<size_t>(N) * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Rgb c = texel(pattern, (static_cast<float>(x) + 0.5f) / N,
                                (static_cast<float>(y) + 0.5f) / N);
            uint8_t* p = &out[(static_cast<size_t>(y) * N + static_cast<size_t>(x)) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    return out;
}

glm::vec2 ProceduralTextures::tilesPerMetre(MaterialTexture pattern) {
    switch (pattern) {
        case MaterialTexture::Sand:
            return glm::vec2(1.0f / 9.0f);
        case MaterialTexture::Snow:
            return glm::vec2(1.0f / 7.0f);
        case MaterialTexture::Rock:
            return glm::vec2(1.0f / 3.0f);
        case MaterialTexture::Road:
        case MaterialTexture::SnowRoad:
            return {1.0f, 1.0f / 8.0f};
        case MaterialTexture::Metal:
            return glm::vec2(1.0f / 1.5f);
        case MaterialTexture::Stripes:
            return glm::vec2(1.0f / 0.8f);
        case MaterialTexture::Chequers:
            return glm::vec2(1.0f / 1.2f);
        case MaterialTexture::Chevrons:
            return glm::vec2(1.0f / 1.6f);
        case MaterialTexture::None:
            break;
    }
    return glm::vec2(1.0f);
}

}  // namespace platform::render::gl
