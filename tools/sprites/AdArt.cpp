/*
 * Paints the pictures of three advertised products, each as a banner, a medium rectangle and a
 * full-screen card, and hands them out as a list of recipes. Every picture is built from vector
 * shapes laid on the canvas from back to front, so the order of the fills decides what hides what.
 * Coordinates are pixels with y growing downwards, fixed for one image size, while the props that
 * appear in several pictures take a position and a size and scale themselves. Shapes that would
 * run over the edge of a picture are cut by intersecting them with its outline. No words are drawn
 * here.
 */
#include "AdArt.h"

#include <cmath>
#include <numbers>
#include <string>

#include <glm/common.hpp>

#include "Palette.h"

namespace tools::sprites {

namespace {

using glm::vec2;

// --- shared pieces ------------------------------------------------------------------------

// A full-screen picture is a card with rounded corners and a white frame, clear of its edges.
Shape card(float w, float h) {
    // On a 720 by 540 image the card runs from 6 to 714 across and from 6 to 534 down, which is
    // why full-screen gradients begin at 6.
    return Shape::roundedBox({w / 2, h / 2}, {w / 2 - 6, h / 2 - 6}, 28);
}

// Takes the shape less a copy shrunk by 6, which leaves a ring just inside the edge. Call it last,
// so that it covers the artwork that meets the edge.
void frame(Canvas& c, const Shape& shape) {
    c.fill(shape.minus(shape.grown(-6)), Rgba(1, 1, 1, 0.92f));
}

// Banners and medium rectangles fill their image to the last pixel.
Shape bleed(float w, float h) {
    // One pixel more than half the size on each side puts the shape's own edges outside the image.
    return Shape::roundedBox({w / 2, h / 2}, {w / 2 + 1, h / 2 + 1}, 0);
}

// A strip across the whole width between two heights. The sides overhang by a pixel, but top and
// bottom are exact: 0 to 160 gives middle 80 and half height 80.
Shape rows(float w, float top, float bottom) {
    return Shape::roundedBox({w / 2, (top + bottom) / 2}, {w / 2 + 1, (bottom - top) / 2}, 0);
}

// A medium rectangle's lower band, where the headline and button go, with a line on top.
void band(Canvas& c, Rgba colour, Rgba line) {
    // The image is 250 tall, so 251 runs past its lower edge.
    c.fill(rows(300, 160, 251), colour);
    // The line starts a pixel above the band and so covers the seam with the picture, which ends
    // at 160. It has to follow the band.
    c.fill(rows(300, 159, 162), line);
}

// The app icon at a banner's left end: a rounded square with a white rim.
Shape icon() {
    // Covers 5 to 45 both ways in a banner 50 high, so gradients and clips inside the icon use
    // those numbers.
    return Shape::roundedBox({25, 25}, {20, 20}, 8);
}

// The icon itself is cut out of the rim, so only a ring two pixels wide outside it is painted,
// from 3 to 47.
void iconRim(Canvas& c) {
    c.fill(icon().grown(2).minus(icon()), Rgba(1, 1, 1, 0.9f));
}

// A vector turned as Shape::rotated turns shapes.
vec2 turned(vec2 v, float degrees) {
    // The unit vector holds the cosine and sine of the angle, and the next line is the usual
    // rotation by them. It has to agree with Shape::rotated, or details placed with this function
    // drift off shapes turned by the other.
    const vec2 u = polar({0, 0}, 1, degrees);
    return {u.x * v.x - u.y * v.y, u.y * v.x + u.x * v.y};
}

// A sine line sampled eight times a period. The phase comes from x itself and not from x0, so
// moving the start does not shift the crests.
Shape wave(float y, float x0, float x1, float amplitude, float period, float width) {
    std::vector<vec2> points;
    // The small allowance keeps the last point when adding up the steps lands a hair beyond x1.
    for (float x = x0; x <= x1 + 0.01f; x += period / 8)
        points.push_back({x, y + amplitude * std::sin(x / period * 2 * std::numbers::pi_v<float>)});
    return Shape::polyline(std::move(points), width);
}

// Points on a quadratic curve from a to b pulled towards `pull`: lines that sag or arc.
std::vector<vec2> curve(vec2 a, vec2 pull, vec2 b, int steps = 16) {
    // A quadratic Bezier curve: it starts at a and ends at b but only leans towards the pull
    // point. From (250, 140) to (420, 332) with pull (360, 240), the middle lies at (347.5, 238).
    // The result has steps + 1 points.
    std::vector<vec2> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        points.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * pull + t * t * b);
    }
    return points;
}

// The inner radius is only 0.28 of the outer one, which makes the four points thin.
void sparkle(Canvas& c, vec2 at, float r, Rgba colour) {
    c.fill(Shape::star(at, r, r * 0.28f, 4), colour);
}

void bubble(Canvas& c, vec2 at, float r, Rgba colour = Rgba(1, 1, 1, 0.7f)) {
    // The ring never gets thinner than one pixel: at radius 3 the share would be 0.54, so 1 is
    // used.
    c.fill(Shape::ring(at, r, std::max(1.0f, r * 0.18f)), colour);
    c.fill(Shape::circle(at + vec2(-r * 0.35f, -r * 0.35f), r * 0.22f), colour);
}

// --- a fishing game: Reelwick Bay ---------------------------------------------------------

namespace reelwick {
const Rgba skyTop = hex(0xFF7F50);
const Rgba skyLow = hex(0xFFD99A);
const Rgba sun = hex(0xFFF3C8);
const Rgba hills = hex(0x7A4E6B);
const Rgba water = hex(0x2FA3B5);
const Rgba deep = hex(0x0E3B4A);
}  // namespace reelwick

// A golden trout facing right, `length` long, turned by `angle` about its middle.
void drawFish(Canvas& c, vec2 at, float length, float angle) {
    // The fish is laid out in units where the tail tips, at -58 and grown by 1, and the nose at 40
    // lie about 100 apart. A length of 230 therefore scales everything by 2.3.
    const float k = length / 100;
    // The order matters: scale about the origin, move into place, then turn about that place.
    // Scaling after the move would shift the fish as well.
    auto place = [&](const Shape& s) { return s.scaled({0, 0}, k).moved(at).rotated(at, angle); };
    // Does for a single point what place does for a shape. Gradient ends are given on the canvas
    // and do not follow the shape, so they have to be turned separately.
    auto point = [&](vec2 p) { return at + turned(p * k, angle); };
    Shape body = Shape::ellipse({0, 0}, {40, 16});
    Shape tail = Shape::polygon({{-34, 0}, {-58, -18}, {-50, 0}, {-58, 18}}).grown(1);
    Shape fins = Shape::polygon({{-12, -13}, {4, -25}, {14, -12}})
                     .united(Shape::polygon({{-6, 13}, {4, 23}, {10, 12}}));
    // Body, tail and fins become one shape before the outline is drawn, so no line shows where
    // they join.
    Shape fish = place(body.united(tail).united(fins));
    outlined(c, fish, 2.5f * k, hex(0x5A2A10),
             linearPaint(point({0, -16}), hex(0xFFC24A), point({0, 16}), hex(0xE8862A)),
             polar({0, 0}, 3 * k, 90));
    // The box reaches from 4 to 24 below the middle, so only the belly is left of the body. Both
    // are turned together by place.
    c.fill(place(body.intersected(Shape::roundedBox({0, 14}, {44, 10}, 0))), hex(0xFFE9B0));
    c.fill(place(Shape::ellipse({2, 1}, {30, 3.5f})), Rgba(0.9f, 0.35f, 0.3f, 0.6f));
    for (vec2 spot : {vec2(-18, -7), vec2(-8, -9), vec2(4, -8), vec2(-24, 2)})
        c.fill(place(Shape::circle(spot, 1.8f)), Rgba(0.35f, 0.15f, 0.05f, 0.55f));
    c.fill(place(Shape::arc({14, 0}, 10, -60, 60, 2)), Rgba(0.35f, 0.15f, 0.05f, 0.5f));
    c.fill(place(Shape::circle({27, -4}, 4.2f)), palette::white);
    // The pupil sits one unit ahead of the white, so the fish looks the way it swims.
    c.fill(place(Shape::circle({28, -4}, 2.3f)), palette::ink);
}

void drawBobber(Canvas& c, vec2 at, float r) {
    // Two flat rings on the water, each an ellipse less a slightly smaller one. At r = 15 they
    // reach 39 and 60 pixels to either side. The ball comes later and covers what lies behind it.
    for (float grow : {2.6f, 4.0f})
        c.fill(Shape::ellipse(at + vec2(0, r * 0.7f), {r * grow, r * grow * 0.22f})
                   .minus(Shape::ellipse(at + vec2(0, r * 0.7f),
                                         {r * grow - 2, r * grow * 0.22f - 1.5f})),
               Rgba(1, 1, 1, 0.45f));
    Shape ball = Shape::circle(at, r);
    // The stick starts at the ball's centre, so it has to be drawn before the ball, which hides
    // its lower part.
    c.fill(Shape::capsule(at, at - vec2(0, r * 1.7f), std::max(1.0f, r * 0.13f)), palette::red);
    outlined(c, ball, std::max(1.0f, r * 0.12f), palette::ink, [](vec2) { return palette::white; },
             {0, 1});
    // The box ends exactly at the ball's centre line, so the upper half turns red and the lower
    // half stays white.
    c.fill(ball.intersected(Shape::roundedBox(at - vec2(0, r), {r, r}, 0)), palette::red);
    c.fill(Shape::circle(at + vec2(-r * 0.4f, -r * 0.45f), r * 0.22f), Rgba(1, 1, 1, 0.8f));
}

void drawReelwickFull(Canvas& c) {
    using namespace reelwick;
    const Shape whole = card(720, 540);
    // For shapes that reach past the card; those lying well inside are filled without it.
    auto clip = [&](const Shape& s) { return s.intersected(whole); };
    c.fill(whole, vertical(6, skyTop, 300, skyLow));
    for (auto [a, b] : {std::pair{vec2(150, 92), vec2(290, 92)},
                        {vec2(200, 70), vec2(250, 70)},
                        {vec2(560, 120), vec2(650, 120)}})
        c.fill(Shape::capsule(a, b, 15), Rgba(1, 1, 1, 0.45f));
    c.fill(clip(Shape::circle({520, 262}, 110)), Rgba(1, 0.95f, 0.75f, 0.3f));
    // The sun reaches down to 326, but the water painted afterwards starts at 300 and hides the
    // lower part, so it looks half set.
    c.fill(Shape::circle({520, 262}, 64), sun);
    c.fill(
        clip(Shape::ellipse({150, 318}, {230, 58}).united(Shape::ellipse({590, 322}, {250, 50}))),
        hills);
    c.fill(clip(rows(720, 300, 540)), vertical(300, water, 540, deep));
    for (int i = 0; i < 5; ++i) {
        // The sun's reflection narrows as it comes nearer: half widths 70, 58, 46, 34 and 22 at
        // heights 314 to 370.
        const float half = 70.0f - static_cast<float>(i) * 12.0f;
        const float y = 314.0f + static_cast<float>(i) * 14.0f;
        c.fill(Shape::capsule({520 - half, y}, {520 + half, y}, 3), Rgba(1, 0.93f, 0.7f, 0.7f));
    }
    for (float y : {360.0f, 405.0f, 455.0f, 505.0f})
        c.fill(clip(wave(y, 0, 720, 3, 70, 3)), Rgba(1, 1, 1, 0.2f));
    // The dock, the rod over it and the line out to the bobber.
    for (float x : {40.0f, 150.0f, 250.0f})
        c.fill(Shape::capsule({x, 380}, {x, 460}, 7), hex(0x5E3A22));
    // The planks start at x = -30 and are cut by the card, so the dock seems to come in from
    // outside. The shadow uses the cut shape, moved down, and goes on first.
    Shape planks = clip(Shape::roundedBox({120, 372}, {150, 14}, 3));
    c.fill(planks.moved({0, 4}), Rgba(0, 0, 0, 0.25f));
    c.fill(planks, vertical(358, hex(0xA8734A), 386, hex(0x7A4C2C)));
    for (float x : {60.0f, 130.0f, 200.0f})
        c.fill(Shape::capsule({x, 360}, {x, 384}, 1), Rgba(0.25f, 0.12f, 0.05f, 0.5f));
    c.fill(Shape::capsule({70, 362}, {250, 140}, 4.5f), hex(0x3B2314));
    c.fill(Shape::circle({98, 328}, 9), palette::metalDark);
    // The line begins at the tip of the rod, (250, 140), and ends at 332, just inside the ball,
    // whose top is at 346 - 15 = 331. Drawing the bobber next covers that end. Moving the rod or
    // the bobber means changing these points too.
    c.fill(Shape::polyline(curve({250, 140}, {360, 240}, {420, 332}), 2), Rgba(1, 1, 1, 0.85f));
    drawBobber(c, {420, 346}, 15);
    // The catch leaping out of the water, spray behind it.
    c.fill(Shape::ellipse({330, 306}, {46, 9}).minus(Shape::ellipse({330, 306}, {38, 6})),
           Rgba(1, 1, 1, 0.6f));
    // The drops get smaller the higher they are, from 5 at height 284 to 3 at 246.
    for (auto [at, r] : {std::pair{vec2(318, 284), 5.0f},
                         {vec2(340, 270), 4.0f},
                         {vec2(306, 262), 3.5f},
                         {vec2(350, 246), 3.0f}})
        c.fill(Shape::circle(at, r), Rgba(0.85f, 0.97f, 1, 0.9f));
    drawFish(c, {455, 200}, 230, -28);
    frame(c, whole);
}

void drawReelwickRectangle(Canvas& c) {
    using namespace reelwick;
    // The scene fills only the upper 160 rows; the rest of the 250 belongs to the band.
    const Shape picture = rows(300, 0, 160);
    auto clip = [&](const Shape& s) { return s.intersected(picture); };
    // The sky's gradient ends at 100, where the water takes over.
    c.fill(picture, vertical(0, skyTop, 100, skyLow));
    c.fill(clip(Shape::circle({215, 98}, 48)), Rgba(1, 0.95f, 0.75f, 0.3f));
    c.fill(clip(Shape::circle({215, 98}, 28)), sun);
    c.fill(clip(Shape::ellipse({60, 108}, {110, 22}).united(Shape::ellipse({250, 110}, {120, 20}))),
           hills);
    c.fill(clip(rows(300, 100, 160)), vertical(100, water, 160, hex(0x15596B)));
    for (int i = 0; i < 3; ++i) {
        const float half = 30.0f - static_cast<float>(i) * 8.0f;
        const float y = 108.0f + static_cast<float>(i) * 8.0f;
        c.fill(Shape::capsule({215 - half, y}, {215 + half, y}, 2), Rgba(1, 0.93f, 0.7f, 0.7f));
    }
    for (float y : {128.0f, 148.0f}) c.fill(clip(wave(y, 0, 300, 2, 40, 2)), Rgba(1, 1, 1, 0.2f));
    // The line starts at x = -4, outside the image, so no loose end is seen. It meets the top of
    // the bobber at 136 - 8 = 128.
    c.fill(clip(Shape::polyline(curve({-4, 18}, {150, 70}, {245, 128}), 1.5f)),
           Rgba(1, 1, 1, 0.85f));
    drawBobber(c, {245, 136}, 8);
    drawFish(c, {135, 72}, 118, -25);
    band(c, deep, water);
}

void drawReelwickBanner(Canvas& c) {
    using namespace reelwick;
    c.fill(bleed(320, 50), vertical(0, hex(0x155A6C), 50, deep));
    // Starts at 52, to the right of the icon's rim, which ends at 47.
    c.fill(wave(42, 52, 320, 2, 40, 1.5f), Rgba(1, 1, 1, 0.1f));
    // The glow fades to the same colour with no opacity exactly at the circle's radius, so the
    // circle shows no edge.
    c.fill(Shape::circle({276, 25}, 60),
           radialPaint({276, 25}, 60, Rgba(1, 0.9f, 0.6f, 0.18f), Rgba(1, 0.9f, 0.6f, 0)));
    iconRim(c);
    c.fill(icon(), vertical(5, skyTop, 30, skyLow));
    // The icon is a small version of the scene: the sun reaches down to 35, and the water filled
    // next covers it from 30 on. Both are cut to the icon's rounded corners.
    c.fill(icon().intersected(Shape::circle({33, 28}, 7)), sun);
    c.fill(icon().intersected(rows(50, 30, 50)), vertical(30, water, 45, hex(0x15596B)));
    drawFish(c, {24, 25}, 30, -25);
}

// --- a puzzle game: Tilebloom --------------------------------------------------------------

namespace tilebloom {
const Rgba violet = hex(0x7A48B5);
const Rgba plum = hex(0x3B1F5C);
const Rgba board = hex(0x4A2872);
const Rgba lilac = hex(0x9B6BD6);
}  // namespace tilebloom

enum class Symbol { Flower, Leaf, Drop, Star };

// The switch has no default, so a compiler that warns about enum switches can point out a symbol
// added later. White is the answer for a value outside the enum.
Rgba tileColour(Symbol s) {
    switch (s) {
        case Symbol::Flower:
            return hex(0xFF6FA8);
        case Symbol::Leaf:
            return hex(0x7CCB45);
        case Symbol::Drop:
            return hex(0x4FA8FF);
        case Symbol::Star:
            return hex(0xFFC83D);
    }
    return palette::white;
}

void drawTile(Canvas& c, vec2 at, float half, Symbol symbol, float angle = 0) {
    const Rgba colour = tileColour(symbol);
    // Turns a detail about the tile's centre, and leaves it as it is for an upright tile.
    auto turn = [&](const Shape& s) { return angle == 0 ? s : s.rotated(at, angle); };
    Shape tile = Shape::roundedBox(at, {half, half}, half * 0.3f, angle);
    // A darker copy a little lower shows below the tile as its thickness, about 5 pixels at half =
    // 38. It has to go on before the face.
    c.fill(tile.moved({0, half * 0.14f}), colour * Rgba(0.55f, 0.5f, 0.6f, 1));
    c.fill(tile,
           vertical(at.y - half, glm::mix(colour, palette::white, 0.35f), at.y + half, colour));
    c.fill(turn(Shape::roundedBox(at - vec2(0, half * 0.52f), {half * 0.7f, half * 0.2f},
                                  half * 0.2f)),
           Rgba(1, 1, 1, 0.3f));
    const Rgba mark(1, 1, 1, 0.95f);
    switch (symbol) {
        case Symbol::Flower: {
            Shape petals = Shape::circle(at, half * 0.2f);
            // Petals stand 72 degrees apart, the first at -90, which is straight up. The tile's
            // angle is added here, so the flower does not go through turn.
            for (int i = 0; i < 5; ++i)
                petals = petals.united(Shape::circle(
                    polar(at, half * 0.3f, static_cast<float>(i) * 72 - 90 + angle), half * 0.22f));
            c.fill(petals, mark);
            c.fill(Shape::circle(at, half * 0.16f), hex(0xFFD23F));
            break;
        }
        case Symbol::Leaf:
            // The leaf is first laid along the diagonal and then turned with the tile. The vein
            // takes the tile's own colour and so looks like a cut through the leaf.
            c.fill(turn(Shape::ellipse(at, {half * 0.46f, half * 0.24f}).rotated(at, -45)), mark);
            c.fill(turn(Shape::capsule(at + vec2(-half * 0.3f, half * 0.3f),
                                       at + vec2(half * 0.28f, -half * 0.28f), half * 0.04f)),
                   colour);
            break;
        case Symbol::Drop:
            // A circle below the centre joined with a triangle whose tip points up makes the drop.
            c.fill(turn(Shape::circle(at + vec2(0, half * 0.12f), half * 0.3f)
                            .united(Shape::polygon({at + vec2(-half * 0.26f, 0),
                                                    at + vec2(0, -half * 0.5f),
                                                    at + vec2(half * 0.26f, 0)}))),
                   mark);
            break;
        case Symbol::Star:
            c.fill(Shape::star(at, half * 0.5f, half * 0.22f, 5, -90 + angle).grown(half * 0.04f),
                   mark);
            break;
    }
}

// Rows of tiles from a pattern of symbol numbers (F flower, L leaf, D drop, S star).
void drawTiles(Canvas& c, vec2 first, float spacing, float half,
               std::initializer_list<std::string_view> pattern) {
    // The given point is the centre of the first tile, not its corner. Each row starts again at
    // the same x, so rows may differ in length.
    float y = first.y;
    for (std::string_view row : pattern) {
        float x = first.x;
        for (char ch : row) {
            // Any letter other than F, L and D draws a star, so a pattern cannot leave a gap.
            const Symbol s = ch == 'F'   ? Symbol::Flower
                             : ch == 'L' ? Symbol::Leaf
                             : ch == 'D' ? Symbol::Drop
                                         : Symbol::Star;
            drawTile(c, {x, y}, half, s);
            x += spacing;
        }
        y += spacing;
    }
}

// The glow round a row of three matched tiles.
void drawMatch(Canvas& c, vec2 middle, float spacing, float half) {
    // The outer two tiles are centred one spacing from the middle, so half the width is spacing +
    // half + 8: 88 + 38 + 8 = 134. The margin is 8 on every side.
    Shape glow = Shape::roundedBox(middle, {spacing + half + 8, half + 8}, half * 0.5f);
    c.fill(glow.grown(6), Rgba(1, 0.95f, 0.6f, 0.25f));
    c.fill(glow, Rgba(1, 0.95f, 0.8f, 0.35f));
    c.fill(glow.minus(glow.grown(-3)), hex(0xFFE68A));
}

void drawTilebloomFull(Canvas& c) {
    using namespace tilebloom;
    const Shape whole = card(720, 540);
    c.fill(whole, vertical(6, violet, 534, plum));
    c.fill(whole.intersected(Shape::circle({360, 282}, 330)),
           radialPaint({360, 282}, 330, Rgba(1, 0.8f, 1, 0.28f), Rgba(1, 0.8f, 1, 0)));
    // The tray runs from 78 to 642 across and 44 to 520 down. The tiles cover 102 to 618 and 68 to
    // 496, which leaves 24 all round; a change to the grid has to keep this in step.
    Shape tray = Shape::roundedBox({360, 282}, {282, 238}, 30);
    outlined(c, tray, 5, hex(0x24113A), [](vec2) { return board; }, {0, 6});
    // Goes under the tiles, so it comes before them. The second row, DFFFSL, has its flowers at x
    // = 228, 316 and 404 and at y = 106 + 88 = 194, hence the middle (316, 194).
    drawMatch(c, {316, 194}, 88, 38);
    drawTiles(c, {140, 106}, 88, 38, {"FLDSLF", "DFFFSL", "LSDLFD", "SDLFDS", "FLSDLF"});
    drawTile(c, {42, 120}, 22, Symbol::Star, 14);
    drawTile(c, {678, 420}, 22, Symbol::Flower, -12);
    drawTile(c, {50, 470}, 18, Symbol::Drop, -20);
    for (auto [at, r] : {std::pair{vec2(250, 150), 14.0f},
                         {vec2(480, 160), 11.0f},
                         {vec2(640, 90), 16.0f},
                         {vec2(90, 300), 12.0f},
                         {vec2(600, 520), 9.0f}})
        sparkle(c, at, r, hex(0xFFF1A8));
    frame(c, whole);
}

void drawTilebloomRectangle(Canvas& c) {
    using namespace tilebloom;
    const Shape picture = rows(300, 0, 160);
    c.fill(picture, vertical(0, violet, 160, board));
    c.fill(picture.intersected(Shape::circle({150, 80}, 150)),
           radialPaint({150, 80}, 150, Rgba(1, 0.8f, 1, 0.3f), Rgba(1, 0.8f, 1, 0)));
    // As in the full picture, the middle has to match the pattern: the flowers of LFFFD stand at
    // 98, 150 and 202.
    drawMatch(c, {150, 52}, 52, 21);
    drawTiles(c, {46, 52}, 52, 21, {"LFFFD", "DSLFS"});
    for (auto [at, r] : {std::pair{vec2(20, 18), 8.0f},
                         {vec2(280, 22), 9.0f},
                         {vec2(150, 145), 6.0f},
                         {vec2(272, 140), 7.0f}})
        sparkle(c, at, r, hex(0xFFF1A8));
    band(c, plum, lilac);
}

void drawTilebloomBanner(Canvas& c) {
    using namespace tilebloom;
    c.fill(bleed(320, 50), vertical(0, hex(0x5A3485), 50, plum));
    for (auto [at, r] : {std::pair{vec2(238, 10), 4.0f},
                         {vec2(300, 42), 3.5f},
                         {vec2(226, 40), 3.0f},
                         {vec2(312, 8), 3.0f}})
        sparkle(c, at, r, Rgba(1, 0.95f, 0.7f, 0.55f));
    iconRim(c);
    c.fill(icon(), vertical(5, lilac, 45, board));
    // Four tiles 15 wide with 2 pixels between them across: 9 to 24 and 26 to 41, within the
    // icon's 5 to 45.
    drawTile(c, {16.5f, 16}, 7.5f, Symbol::Flower);
    drawTile(c, {33.5f, 16}, 7.5f, Symbol::Leaf);
    drawTile(c, {16.5f, 33}, 7.5f, Symbol::Drop);
    drawTile(c, {33.5f, 33}, 7.5f, Symbol::Star);
}

// --- a juice brand: Pricklefizz ------------------------------------------------------------

namespace pricklefizz {
const Rgba cream = hex(0xFFF3D6);
const Rgba sunny = hex(0xFFC24D);
const Rgba sand = hex(0xF2B25C);
const Rgba pink = hex(0xF25C8E);
const Rgba pinkDeep = hex(0xB8305F);
const Rgba cactus = hex(0x46A852);
const Rgba cactusDeep = hex(0x2B7A37);
}  // namespace pricklefizz

// Fills every other slice of the circle round the given point, each cut to the area. With 24
// slices each is 15 degrees wide, so 12 are painted. The count should be even: with an odd one the
// last painted slice would touch the first.
void drawRays(Canvas& c, const Shape& area, vec2 from, int count) {
    for (int i = 0; i < count; i += 2) {
        const float a = 360.0f * static_cast<float>(i) / static_cast<float>(count);
        const float b = 360.0f * static_cast<float>(i + 1) / static_cast<float>(count);
        // At 900 pixels the rays reach past the farthest corner, which is about 527 away from
        // (440, 250) on the full card.
        c.fill(Shape::polygon({from, polar(from, 900, a), polar(from, 900, b)}).intersected(area),
               Rgba(1, 1, 1, 0.2f));
    }
}

// A saguaro standing on `base`, `height` tall, with a flower on top.
void drawCactus(Canvas& c, vec2 base, float height) {
    using namespace pricklefizz;
    // All parts are fractions of the height, measured upwards from the base, so one drawing serves
    // every size.
    const float h = height;
    Shape trunk = Shape::capsule(base, base - vec2(0, h * 0.9f), h * 0.1f);
    Shape arms =
        Shape::polyline({base + vec2(-h * 0.08f, -h * 0.42f), base + vec2(-h * 0.28f, -h * 0.42f),
                         base + vec2(-h * 0.28f, -h * 0.68f)},
                        h * 0.13f)
            .united(Shape::polyline(
                {base + vec2(h * 0.08f, -h * 0.56f), base + vec2(h * 0.26f, -h * 0.56f),
                 base + vec2(h * 0.26f, -h * 0.8f)},
                h * 0.12f));
    // Trunk and arms are joined first, so one outline runs round the whole plant.
    outlined(c, trunk.united(arms), h * 0.018f, cactusDeep,
             linearPaint(base - vec2(h * 0.3f, 0), hex(0x7AD477), base + vec2(h * 0.3f, 0), cactus),
             {0, h * 0.015f});
    // The ribs keep a least thickness of 0.8, because their share of a small cactus would be too
    // thin to see.
    for (float dx : {-0.04f, 0.04f})
        c.fill(Shape::capsule(base + vec2(h * dx, -h * 0.05f), base + vec2(h * dx, -h * 0.86f),
                              std::max(0.8f, h * 0.008f)),
               Rgba(0.1f, 0.35f, 0.15f, 0.45f));
    const vec2 top = base - vec2(0, h * 0.99f);
    for (int i = 0; i < 5; ++i)
        c.fill(Shape::circle(polar(top, h * 0.035f, static_cast<float>(i) * 72 - 90), h * 0.03f),
               pink);
    c.fill(Shape::circle(top, h * 0.022f), hex(0xFFE68A));
}

// A can of the drink, `height` tall, leaning by `angle`.
void drawCan(Canvas& c, vec2 at, float height, float angle) {
    using namespace pricklefizz;
    const float h = height;
    // The can is laid out upright round its centre and turned at the end. Gradients and the
    // label's emblem need turned points instead, which the next helper gives.
    auto turn = [&](const Shape& s) { return s.rotated(at, angle); };
    auto point = [&](vec2 p) { return at + turned(p, angle); };
    // Half the can's width: a height of 330 gives 72.6.
    const float w = h * 0.22f;
    Shape body = turn(Shape::roundedBox(at, {w, h * 0.44f}, h * 0.05f));
    Shape lid = turn(Shape::ellipse(at - vec2(0, h * 0.44f), {w * 0.94f, h * 0.05f}));
    // The shadow spreads a fixed few pixels: an icon-sized can would drown in it.
    if (h > 64) dropShadow(c, body.united(lid), {h * 0.02f, h * 0.03f}, 0.3f);
    // The metal foot goes on before the body, which hides all but its lowest sliver.
    c.fill(turn(Shape::ellipse(at + vec2(0, h * 0.45f), {w * 0.9f, h * 0.045f})),
           palette::metalDark);
    c.fill(body.grown(h * 0.012f), pinkDeep * Rgba(0.6f, 0.5f, 0.55f, 1));
    c.fill(body, linearPaint(point({-w, 0}), pinkDeep, point({w * 0.6f, 0}), pink));
    // The label: a cream band with a small cactus and a sparkle of fizz.
    Shape label = body.intersected(
        turn(Shape::roundedBox(at + vec2(0, h * 0.04f), {w * 1.2f, h * 0.16f}, 0)));
    // The label's box is wider than the can, 1.2 against 1, so it is the body's outline that trims
    // its sides.
    c.fill(label, cream);
    c.fill(label.minus(label.grown(-h * 0.01f)), pinkDeep);
    // The same offset as the label's box, turned, so the emblem stays in the middle of the label
    // at any lean.
    const vec2 mark = point({0, h * 0.04f});
    c.fill(Shape::capsule(mark + turned({0, h * 0.1f}, angle), mark - turned({0, h * 0.08f}, angle),
                          h * 0.025f)
               .united(Shape::polyline({mark + turned({-h * 0.02f, -h * 0.01f}, angle),
                                        mark + turned({-h * 0.06f, -h * 0.01f}, angle),
                                        mark + turned({-h * 0.06f, -h * 0.06f}, angle)},
                                       h * 0.022f))
               .united(Shape::polyline({mark + turned({h * 0.02f, h * 0.02f}, angle),
                                        mark + turned({h * 0.06f, h * 0.02f}, angle),
                                        mark + turned({h * 0.06f, -h * 0.04f}, angle)},
                                       h * 0.022f)),
           cactus);
    // Painted after the body, so that the lid covers its top edge.
    c.fill(lid, linearPaint(point({-w, 0}), palette::metal, point({w, 0}), palette::iceLight));
    c.fill(turn(Shape::ellipse(at - vec2(w * 0.2f, h * 0.44f), {w * 0.3f, h * 0.016f})),
           palette::metalDark);
    c.fill(
        turn(Shape::roundedBox(at + vec2(-w * 0.55f, -h * 0.05f), {w * 0.1f, h * 0.3f}, w * 0.1f)),
        Rgba(1, 1, 1, 0.35f));
}

// Half a prickly pear: rind, flesh and a ring of seeds.
void drawFruitSlice(Canvas& c, vec2 at, float r) {
    using namespace pricklefizz;
    Shape slice = Shape::circle(at, r);
    dropShadow(c, slice, {0, r * 0.08f}, 0.3f);
    c.fill(slice, hex(0x9E2A55));
    c.fill(Shape::circle(at, r * 0.86f), hex(0xE0507E));
    c.fill(Shape::circle(at, r * 0.74f), radialPaint(at, r * 0.74f, hex(0xFF8FB6), hex(0xD93A6E)));
    // Two rings of seeds: 9 at 0.28 of the radius, 40 degrees apart, and 14 at 0.52.
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 9 + ring * 5; ++i)
            c.fill(Shape::ellipse(
                       polar(at, r * (0.28f + 0.24f * static_cast<float>(ring)),
                             static_cast<float>(i) * 360.0f / static_cast<float>(9 + ring * 5)),
                       {r * 0.04f, r * 0.03f}),
                   hex(0x4A1A2A));
    c.fill(Shape::arc(at, r * 0.93f, 200, 250, r * 0.05f), Rgba(1, 1, 1, 0.5f));
}

void drawIce(Canvas& c, vec2 at, float half, float angle) {
    Shape cube = Shape::roundedBox(at, {half, half}, half * 0.25f, angle);
    // The cube lets through whatever was painted before it, so the background has to be there
    // first.
    c.fill(cube, Rgba(0.85f, 0.96f, 1, 0.55f));
    c.fill(cube.minus(cube.grown(-half * 0.12f)), Rgba(1, 1, 1, 0.7f));
    c.fill(Shape::roundedBox(at + turned({-half * 0.3f, -half * 0.3f}, angle),
                             {half * 0.25f, half * 0.1f}, half * 0.1f, angle),
           Rgba(1, 1, 1, 0.8f));
}

void drawPricklefizzFull(Canvas& c) {
    using namespace pricklefizz;
    const Shape whole = card(720, 540);
    c.fill(whole, radialPaint({440, 250}, 430, hex(0xFFF0B8), sunny));
    drawRays(c, whole, {440, 250}, 24);
    c.fill(
        whole.intersected(
            Shape::ellipse({190, 580}, {330, 120}).united(Shape::ellipse({600, 600}, {320, 110}))),
        sand);
    drawCactus(c, {150, 480}, 300);
    // This mound is filled after the cactus, so it hides whatever of the foot reaches below 560 -
    // 70 = 490.
    c.fill(whole.intersected(Shape::ellipse({150, 560}, {170, 70})), hex(0xE8A34E));
    drawIce(c, {318, 190}, 28, 15);
    drawIce(c, {590, 160}, 24, -20);
    for (auto [at, r] : {std::pair{vec2(372, 120), 18.0f},
                         {vec2(536, 96), 12.0f},
                         {vec2(560, 236), 9.0f},
                         {vec2(340, 280), 11.0f},
                         {vec2(402, 72), 8.0f},
                         {vec2(620, 300), 14.0f}})
        bubble(c, at, r);
    drawCan(c, {455, 292}, 330, 8);
    // Fizz bursting from the opened can.
    const vec2 opening = {460, 138};
    for (int i = 0; i < 7; ++i) {
        // Seven drops fan out over the top from -160 to -22 degrees. Their distances cycle through
        // 52, 62 and 72, and their sizes alternate, so the spray looks uneven.
        const float a = -160.0f + static_cast<float>(i) * 23.0f;
        const float r = i % 2 == 0 ? 7.0f : 5.0f;
        c.fill(Shape::circle(polar(opening, 52 + 10 * static_cast<float>(i % 3), a), r),
               Rgba(0.95f, 0.36f, 0.56f, 0.9f));
    }
    drawFruitSlice(c, {612, 430}, 56);
    drawFruitSlice(c, {300, 452}, 40);
    frame(c, whole);
}

void drawPricklefizzRectangle(Canvas& c) {
    using namespace pricklefizz;
    const Shape picture = rows(300, 0, 160);
    c.fill(picture, radialPaint({170, 80}, 190, hex(0xFFF0B8), sunny));
    drawRays(c, picture, {170, 80}, 20);
    c.fill(picture.intersected(Shape::ellipse({80, 190}, {150, 48})), sand);
    // The cactus stands at 158, just above the band, which is drawn last and covers its foot.
    drawCactus(c, {56, 158}, 128);
    for (auto [at, r] :
         {std::pair{vec2(118, 40), 8.0f}, {vec2(222, 30), 6.0f}, {vec2(238, 78), 5.0f}})
        bubble(c, at, r);
    drawCan(c, {168, 86}, 128, 8);
    drawFruitSlice(c, {250, 124}, 26);
    band(c, cream, sand);
}

void drawPricklefizzBanner(Canvas& c) {
    using namespace pricklefizz;
    c.fill(bleed(320, 50), linearPaint({0, 0}, cream, {320, 0}, hex(0xFFE08A)));
    // Here the bubbles are given a pink tint, since the default white would hardly show on cream.
    for (auto [at, r] :
         {std::pair{vec2(232, 12), 4.0f}, {vec2(312, 38), 5.0f}, {vec2(222, 38), 3.0f}})
        bubble(c, at, r, Rgba(0.9f, 0.35f, 0.55f, 0.55f));
    iconRim(c);
    c.fill(icon(), vertical(5, hex(0xFFF0B8), 45, sunny));
    // At a height of 32 the can stays below the limit of 64 and is drawn without a shadow.
    drawCan(c, {25, 26}, 32, 8);
}

}  // namespace

// One row per product, one function per size. A further product needs its three drawing functions
// and a row here, and gets names such as ads/reelwick_banner.
std::vector<SpriteRecipe> adRecipes() {
    struct Product {
        const char* name;
        void (*banner)(Canvas&);
        void (*rectangle)(Canvas&);
        void (*full)(Canvas&);
    };
    const Product products[] = {
        {"reelwick", drawReelwickBanner, drawReelwickRectangle, drawReelwickFull},
        {"tilebloom", drawTilebloomBanner, drawTilebloomRectangle, drawTilebloomFull},
        {"pricklefizz", drawPricklefizzBanner, drawPricklefizzRectangle, drawPricklefizzFull},
    };
    std::vector<SpriteRecipe> r;
    for (const Product& p : products) {
        const std::string base = std::string("ads/") + p.name;
        // The sizes have to match the numbers inside the drawing functions, which do not ask the
        // canvas how large it is. The two pictures that fill their image to the last pixel pass
        // the extra true; the card with its clear corners keeps the default.
        r.push_back({base + "_banner", 320, 50, p.banner, true});
        r.push_back({base + "_rectangle", 300, 250, p.rectangle, true});
        r.push_back({base + "_full", 720, 540, p.full});
    }
    return r;
}

}  // namespace tools::sprites
