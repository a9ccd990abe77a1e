/*
 * Draws interface pictures in code and offers them as a table of named recipes. A recipe holds a
 * name, a pixel size and a draw function, which builds Shapes, combines them and fills them on a
 * Canvas from back to front, so the order of the fills is the layering. Coordinates are mostly
 * written for the size in the recipe, so changing a size alone leaves the drawing where it was.
 * The first request for the table gathers the lists into one static vector; find returns pointers
 * into it, and render runs one recipe on a fresh canvas. The 4x4's parts are shared by the banner,
 * the title and the mode cards.
 */
#include "SpriteCatalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/common.hpp>

#include "AdArt.h"
#include "Palette.h"

namespace tools::sprites {

namespace {

using glm::vec2;

// A glossy round button in the given colours (pause and settings).
void roundButton(Canvas& c, vec2 centre, float radius) {
    // The rust disc stays visible as a 5 pixel rim because the orange disc above it is that much
    // smaller. The radius must therefore be well above 5; the callers here pass 58.
    Shape disc = Shape::circle(centre, radius);
    dropShadow(c, disc, {0.0f, 3.0f}, 0.35f);
    c.fill(disc, palette::rust);
    c.fill(Shape::circle(centre, radius - 5.0f), vertical(centre.y - radius, palette::orangeLight,
                                                          centre.y + radius, palette::orangeDeep));
    // The gloss ellipse runs from 0.74 to 0.10 of the radius above the centre: y 20.1 to 57.2 for
    // a radius of 58 at y 63. Its white fades to nothing at the centre line, so the lower edge is
    // already faint and shows no hard border.
    c.fill(Shape::ellipse(centre - vec2(0.0f, radius * 0.42f), {radius * 0.62f, radius * 0.32f}),
           vertical(centre.y - radius, Rgba(1, 1, 1, 0.45f), centre.y, Rgba(1, 1, 1, 0.0f)));
}

// The star is built at nine tenths of the radius and then grown by the last tenth, which rounds
// the points without passing the radius asked for. For 52 the sharp tips lie at 46.8 and the
// growth of 5.2 brings them to 52.
Shape starShape(vec2 centre, float radius) {
    return Shape::star(centre, radius * 0.9f, radius * 0.4f, 5).grown(radius * 0.1f);
}

// Both states share one outline, so a lit star can replace an unlit one at the same place without
// a shift. The margins are fractions of the radius, which lets the same code serve the 128 pixel
// icons and the small stars on the ribbon.
void drawStar(Canvas& c, vec2 centre, float radius, bool lit) {
    Shape star = starShape(centre, radius);
    if (lit) {
        outlined(c, star, radius * 0.12f, palette::goldDeep * Rgba(0.8f, 0.75f, 0.7f, 1.0f),
                 vertical(centre.y - radius, palette::goldLight, centre.y + radius, palette::gold));
        // The lit half of each point, as if cut facets caught the light.
        Shape upperLeft = Shape::polygon({centre + vec2(-radius * 2, -radius * 2),
                                          centre + vec2(radius * 2, -radius * 2),
                                          centre + vec2(-radius * 2, radius * 2)});
        // The triangle's long side passes through the star's centre, so the highlight lands where
        // dx + dy is below zero, up and to the left. Its corners lie two radii out to be sure of
        // covering the star on that side. Shrinking the star by 0.16 of the radius holds the
        // highlight in from the edge.
        c.fill(star.grown(-radius * 0.16f).intersected(upperLeft), Rgba(1, 1, 1, 0.28f));
        c.fill(Shape::ellipse(centre + vec2(-radius * 0.25f, -radius * 0.3f),
                              {radius * 0.14f, radius * 0.09f}),
               Rgba(1, 1, 1, 0.75f));
    } else {
        // The unlit star takes greyish browns in place of gold and has no highlights; a faint dark
        // inset makes it look hollow.
        outlined(c, star, radius * 0.12f, palette::brownDark,
                 vertical(centre.y - radius, hex(0x9C8670), centre.y + radius, hex(0x6F5D4C)));
        c.fill(star.grown(-radius * 0.2f), Rgba(0, 0, 0, 0.12f));
    }
}

// --- individual sprites -------------------------------------------------------------------

void drawCoin(Canvas& c) {
    // The coin is a stack of discs: the 56 disc shows as an 8 pixel rim round the 48 disc, and the
    // ring at 42 covers radii 40.5 to 43.5 on the face.
    vec2 m(64, 64);
    dropShadow(c, Shape::circle(m, 56), {0, 3});
    c.fill(Shape::circle(m, 56), vertical(8, palette::goldDeep, 120, hex(0x9A5F0C)));
    c.fill(Shape::circle(m, 48), vertical(16, palette::goldLight, 112, palette::gold));
    c.fill(Shape::ring(m, 42, 3), palette::goldDeep * Rgba(1, 1, 1, 0.7f));
    Shape star = Shape::star(m, 25, 11, 5).grown(1.5f);
    // A pale copy of the star goes down first, a little right and below. What the dark star leaves
    // uncovered reads as a lit edge, so the star seems pressed into the metal.
    c.fill(star.moved({1.5f, 2.0f}), Rgba(1, 0.95f, 0.75f, 0.9f));
    c.fill(star, palette::goldDeep);
    // The glint sits at radii 49.25 to 53.75, inside the rim's 48 to 56. Angles grow clockwise
    // from the right, so 195 to 255 is the upper left, the side the light comes from in these
    // drawings.
    c.fill(Shape::arc(m, 51.5f, 195, 255, 4.5f), Rgba(1, 1, 1, 0.75f));
    c.fill(Shape::circle({38, 36}, 4), Rgba(1, 1, 1, 0.85f));
}

void drawMoney(Canvas& c) {
    // Paints one banknote. Its parts are laid out around the origin and put in position by place,
    // so a second note needs just another centre and angle.
    auto note = [&](vec2 centre, float angle) {
        // The move comes before the turn, and the turn is about the new centre. Turning about that
        // centre first would swing the part round it and the move would then carry it off the
        // note. Only shapes pass through here; the paper's gradient is given in canvas coordinates
        // and stays vertical.
        auto place = [&](const Shape& s) { return s.moved(centre).rotated(centre, angle); };
        Shape paper = place(Shape::roundedBox({0, 0}, {47, 27}, 6));
        outlined(c, paper, 3, palette::greenDeep,
                 vertical(centre.y - 30, hex(0x8CC768), centre.y + 30, palette::green));
        Shape frame = Shape::roundedBox({0, 0}, {40, 20}, 4);
        // Subtracting a shape's own shrunken copy leaves a band along the inside of its edge, here
        // 2 pixels wide. The same idiom draws the thin frame lines in other sprites.
        c.fill(place(frame.minus(frame.grown(-2))), palette::greenLight * Rgba(1, 1, 1, 0.8f));
        c.fill(place(Shape::circle({0, 0}, 14)), palette::greenLight);
        // The currency sign is two arcs that meet at the origin: the upper one starts at its
        // lowest point (90 degrees) and runs round the left, the lower one starts at its highest
        // point (-90) and runs round the right. The upright reaches 13.2 from the middle with its
        // round ends, within the disc of 14.
        c.fill(place(Shape::arc({0, -4.5f}, 4.5f, 90, 330, 3)
                         .united(Shape::arc({0, 4.5f}, 4.5f, -90, 150, 3))
                         .united(Shape::capsule({0, -12}, {0, 12}, 1.2f))),
               palette::greenDeep);
        for (float x : {-33.0f, 33.0f})
            c.fill(place(Shape::circle({x, 0}, 4)), palette::greenLight);
    };
    // The second note is painted over the first, so it is the one in front.
    note({60, 56}, -14);
    note({68, 76}, 8);
}

void drawClock(Canvas& c) {
    vec2 m(64, 70);
    // The crown and the side knob are drawn before the body so that the body hides their inner
    // ends. The crown's stem reaches down to y 28 while the body's top is at 20, which leaves 8
    // pixels tucked behind it.
    Shape button =
        Shape::roundedBox({64, 13}, {10, 6}, 3).united(Shape::roundedBox({64, 22}, {5, 6}, 2));
    Shape knob = Shape::capsule(polar(m, 50, -45), polar(m, 58, -45), 5);
    outlined(c, button.united(knob), 3, palette::brownDark,
             [](vec2) { return palette::metalLight; });
    Shape body = Shape::circle(m, 50);
    dropShadow(c, body, {0, 3});
    c.fill(body, palette::brownDark);
    c.fill(Shape::circle(m, 46), vertical(24, palette::orangeLight, 116, palette::orangeDeep));
    c.fill(Shape::circle(m, 37),
           radialPaint(m - vec2(8, 8), 50, palette::white, palette::sandLight));
    // Twelve marks, 30 degrees apart. Those at 0, 90, 180 and 270 degrees have i divisible by 3
    // and are longer and thicker, from radius 27 to 33 instead of 30 to 33.
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 30.0f;
        float inner = i % 3 == 0 ? 27.0f : 30.0f;
        c.fill(Shape::capsule(polar(m, inner, a), polar(m, 33, a), i % 3 == 0 ? 2.0f : 1.3f),
               palette::brown);
    }
    // One hand points straight up and a shorter one lies 35 degrees below the right. The thin
    // orange one is a single stroke through the centre, since 125 and -55 are opposite directions,
    // which gives it a short tail. The hub is filled after them to cover the crossing.
    c.fill(Shape::capsule(m, polar(m, 26, -90), 2.6f), palette::brownDark);
    c.fill(Shape::capsule(m, polar(m, 19, 35), 2.6f), palette::brownDark);
    c.fill(Shape::capsule(polar(m, 6, 125), polar(m, 29, -55), 1.2f), palette::orangeDeep);
    c.fill(Shape::circle(m, 4.5f), palette::orangeDeep);
    c.fill(Shape::arc(m, 41.5f, 200, 250, 3), Rgba(1, 1, 1, 0.6f));
}

// White so that the image colour tints it; the alpha carries the translucency.
void drawBar(Canvas& c) {
    // A corner radius equal to the half height of 30 makes the ends full half circles.
    Shape pill = Shape::roundedBox({128, 32}, {126, 30}, 30);
    // The border is a band and not a whole pill under the fill, because both paints are
    // translucent. Filling the full pill first would stack the two alphas and make the middle more
    // opaque than intended.
    c.fill(pill.minus(pill.grown(-3)), grey(1.0f, 0.95f));
    c.fill(pill.grown(-3), vertical(2, grey(1.0f, 0.78f), 62, grey(1.0f, 0.92f)));
}

// The grey body moved down by 5 shows below the face as the button's thickness, so it must be
// filled before the face. The shadow's shape is moved by 4 and given a further offset of 1, which
// lines it up with that lower edge. Greys alone are used, so the sprite has no hue of its own.
void drawButton(Canvas& c) {
    Shape body = Shape::roundedBox({128, 45}, {124, 41}, 26);
    dropShadow(c, body.moved({0, 4}), {0, 1}, 0.3f);
    c.fill(body.moved({0, 5}), grey(0.52f));
    c.fill(body, vertical(4, grey(0.98f), 86, grey(0.78f)));
    c.fill(body.minus(body.grown(-3)), grey(0.68f));
    // The gloss covers y 11 to 43, the same span as its gradient, so it runs from nearly opaque at
    // its top to a fifth at its foot.
    Shape gloss = Shape::roundedBox({128, 27}, {110, 16}, 16);
    c.fill(gloss, vertical(11, grey(1.0f, 0.9f), 43, grey(1.0f, 0.2f)));
}

// The three boxes share a centre and shrink inwards: the white frame is 12 pixels wide, then comes
// the shaded field, and a 2 pixel line starts 7 pixels inside that.
void drawPanel(Canvas& c) {
    Shape outer = Shape::roundedBox({192, 128}, {188, 124}, 30);
    c.fill(outer, grey(1.0f));
    Shape inner = Shape::roundedBox({192, 128}, {176, 112}, 22);
    c.fill(inner, vertical(16, grey(0.72f), 240, grey(0.6f)));
    Shape line = Shape::roundedBox({192, 128}, {169, 105}, 17);
    c.fill(line.minus(line.grown(-2)), grey(0.86f));
}

void drawPause(Canvas& c) {
    roundButton(c, {64, 63}, 58);
    // The bars cover x 43 to 59 and 69 to 85, so they mirror each other about the button's centre
    // at 64. The dark copy goes under them, 2.5 pixels lower.
    Shape bars =
        Shape::roundedBox({51, 63}, {8, 24}, 4).united(Shape::roundedBox({77, 63}, {8, 24}, 4));
    c.fill(bars.moved({0, 2.5f}), Rgba(0.35f, 0.12f, 0.03f, 0.45f));
    c.fill(bars, palette::white);
}

void drawSettings(Canvas& c) {
    vec2 m(64, 63);
    roundButton(c, m, 58);
    Shape gear = Shape::circle(m, 25);
    // Each tooth is turned by its own angle so that its longer half size of 8 points outwards. It
    // covers radii 20 to 36, so its root is buried in the disc of 25 and its inner end stays clear
    // of the hole of 10. The offset of 22.5 degrees puts gaps, not teeth, at the top and the
    // sides.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 45.0f + 22.5f;
        gear = gear.united(Shape::roundedBox(polar(m, 28, a), {8, 7}, 2.5f, a));
    }
    gear = gear.minus(Shape::circle(m, 10));
    c.fill(gear.moved({0, 2.5f}), Rgba(0.35f, 0.12f, 0.03f, 0.45f));
    c.fill(gear, palette::white);
}

// The arrow is drawn pointing left and mirrored about x = 80, the middle of the 160 pixel sprite,
// for the other direction. The disc and ring are symmetric and need no mirroring.
void drawArrow(Canvas& c, bool right) {
    auto side = [&](const Shape& s) { return right ? s.mirroredX(80) : s; };
    Shape disc = Shape::circle({80, 80}, 74);
    c.fill(disc, Rgba(0.23f, 0.14f, 0.08f, 0.55f));
    c.fill(Shape::ring({80, 80}, 71, 5), Rgba(1, 1, 1, 0.85f));
    // Growing the triangle rounds its corners and moves its tip from x 38 to 33. The shaft begins
    // at x 76, inside the head, so the two join without a seam.
    Shape head = Shape::polygon({{38, 80}, {82, 42}, {82, 118}}).grown(5);
    Shape shaft = Shape::roundedBox({100, 80}, {24, 15}, 6);
    Shape arrow = side(head.united(shaft));
    c.fill(arrow.moved({0, 4}), Rgba(0, 0, 0, 0.3f));
    c.fill(arrow, vertical(40, palette::white, 120, palette::sandLight));
}

// The tutorial's ring round the control a step teaches: gold on a soft glow, so it reads over
// sand, sky and the dark controls alike.
void drawHighlightRing(Canvas& c) {
    // The four rings share the radius 108 and differ in width, so wide faint ones show past narrow
    // solid ones. The two glows overlap from 97 to 119, which makes the light stronger near the
    // gold. The widest reaches 125, just inside the half size of 128.
    const vec2 m(128, 128);
    c.fill(Shape::ring(m, 108, 34), Rgba(1.0f, 0.85f, 0.3f, 0.18f));
    c.fill(Shape::ring(m, 108, 22), Rgba(1.0f, 0.85f, 0.3f, 0.3f));
    c.fill(Shape::ring(m, 108, 12), palette::ink);
    c.fill(Shape::ring(m, 108, 7), vertical(10, palette::goldLight, 246, palette::goldDeep));
}

// The main menu's pointer at Play for a new player: a chunky gold arrow, no disc, so it does not
// read as a button of its own. It points right; mirrored, left.
void drawPointer(Canvas& c, bool left) {
    // The shaft overlaps the head from x 70 to 80. Mirroring about 64, the middle of the sprite,
    // happens after they are united, so one outline goes round the whole arrow.
    Shape head = Shape::polygon({{70, 20}, {118, 64}, {70, 108}});
    Shape shaft = Shape::roundedBox({48, 64}, {32, 18}, 6);
    Shape arrow = head.united(shaft);
    if (left) arrow = arrow.mirroredX(64);
    outlined(c, arrow, 6, palette::ink, vertical(20, palette::goldLight, 108, palette::goldDeep));
}

// The rim covers radii 88 to 120, and the parts on it are placed by those numbers: stitches at 92
// to 96 near the inner edge, a glint at 113 near the outer one, and an orange marker across the
// top. A new rim size means moving these too.
void drawSteeringWheel(Canvas& c) {
    vec2 m(128, 128);
    c.fill(Shape::ring(m, 104, 34).moved({0, 5}), Rgba(0, 0, 0, 0.3f));
    c.fill(Shape::ring(m, 104, 32), vertical(8, hex(0x5A3A26), 248, hex(0x2A1910)));
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 15.0f;
        c.fill(Shape::capsule(polar(m, 92, a), polar(m, 96, a), 1.6f), Rgba(0, 0, 0, 0.35f));
    }
    c.fill(Shape::arc(m, 113, 195, 300, 4), Rgba(1, 1, 1, 0.22f));
    c.fill(Shape::roundedBox(polar(m, 104, -90), {7, 17}, 3), palette::orange);
    // Three spokes point right, left and down, and end at radius 94, which is 6 past the rim's
    // inner edge, so no gap shows. They are united before the dark outline is grown from them;
    // outlining them one by one would leave dark lines across the joint. The hub then covers the
    // middle.
    Shape spokes = Shape::capsule(m, polar(m, 94, 0), 12)
                       .united(Shape::capsule(m, polar(m, 94, 180), 12))
                       .united(Shape::capsule(m, polar(m, 94, 90), 12));
    c.fill(spokes.grown(2), palette::ink);
    c.fill(spokes, vertical(100, hex(0x6A4630), 230, hex(0x4A3020)));
    c.fill(Shape::circle(m, 38), palette::ink);
    c.fill(Shape::circle(m, 35), radialPaint(m - vec2(10, 12), 50, hex(0x7A5238), hex(0x3B2314)));
    c.fill(Shape::ring(m, 30, 3), palette::orangeDeep);
    // A small two-peaked dune serves as the emblem, and the growth of 1.5 softens its corners.
    Shape dune = Shape::polygon({{108, 140}, {122, 118}, {130, 128}, {136, 120}, {150, 140}});
    c.fill(dune.grown(1.5f), palette::orange);
}

// The gas pedal is tall and narrow, 76 by 132, and the brake wide and low, 128 by 100. The later
// parts are placed from the centre and half size, so they follow either plate.
void drawPedal(Canvas& c, bool gas) {
    vec2 m = gas ? vec2(80, 78) : vec2(80, 84);
    vec2 half = gas ? vec2(38, 66) : vec2(64, 50);
    Shape plate = Shape::roundedBox(m, half, 14);
    outlined(c, plate, 4, palette::ink,
             vertical(m.y - half.y, palette::metalLight, m.y + half.y, palette::metal), {0, 4});
    Rgba accent = gas ? palette::green : palette::red;
    c.fill(Shape::roundedBox({m.x, m.y - half.y + 12}, {half.x - 10, 5}, 3), accent);
    // The ribs are spread evenly from the first to the last, which is why the divisor is ribs - 1
    // and the count must stay at 2 or more. For the gas plate top is 42 and bottom 130, so six
    // ribs lie 17.6 apart; for the brake four lie between 64 and 120.
    int ribs = gas ? 6 : 4;
    float top = m.y - half.y + 30, bottom = m.y + half.y - 14;
    for (int i = 0; i < ribs; ++i) {
        float y = top + (bottom - top) * static_cast<float>(i) / static_cast<float>(ribs - 1);
        vec2 a(m.x - half.x + 14, y), b(m.x + half.x - 14, y);
        // The pale copy is drawn first and 2.5 lower, so a light edge is left under the dark rib.
        c.fill(Shape::capsule(a + vec2(0, 2.5f), b + vec2(0, 2.5f), 3.5f), Rgba(1, 1, 1, 0.35f));
        c.fill(Shape::capsule(a, b, 3.5f), palette::metalDark);
    }
    // The arc's centre is the centre of the plate's rounded corner, since 14 is also the corner
    // radius. With a radius of 9 the glint follows that corner 5 pixels inside it.
    c.fill(Shape::arc(m - vec2(half.x - 14, half.y - 14), 9, 190, 260, 3), Rgba(1, 1, 1, 0.5f));
}

void drawHintHand(Canvas& c) {
    // One pointing finger, the palm, two folded fingers and the thumb are united into a single
    // shape so that the outline runs round the hand and not between its parts.
    Shape hand = Shape::capsule({58, 33}, {58, 69}, 10)
                     .united(Shape::roundedBox({68, 91}, {23, 20}, 12))
                     .united(Shape::capsule({74, 65}, {74, 79}, 8.5f))
                     .united(Shape::capsule({89, 69}, {89, 83}, 7.5f))
                     .united(Shape::capsule({36, 79}, {50, 95}, 8.5f));
    // The tap marks curve over the fingertip, evenly about straight up (215 to 325 around 270),
    // and are drawn before the hand so that it lies on top of them.
    for (float r : {14.0f, 23.0f}) c.fill(Shape::arc({58, 31}, r, 215, 325, 3.5f), palette::orange);
    outlined(c, hand, 4, palette::brownDark, vertical(23, palette::white, 113, palette::sandLight));
    // With the inner outlines gone, these two creases are what tells the fingers apart. They sit
    // where neighbours meet: the second finger ends at x 82.5 and the third begins at 81.5, hence
    // the line at 82.
    c.fill(Shape::capsule({66, 75}, {66, 83}, 1.2f), palette::sandDark);
    c.fill(Shape::capsule({82, 79}, {82, 87}, 1.2f), palette::sandDark);
    // The cuff comes last, over the foot of the palm; its grown copy underneath makes a 3 pixel
    // edge.
    c.fill(Shape::roundedBox({69, 113}, {22, 7}, 3).grown(3), palette::brownDark);
    c.fill(Shape::roundedBox({69, 113}, {22, 7}, 3), palette::orange);
}

// Digits as bold round-capped strokes, about 70 x 130 around the middle of a 256 x 256 image.
Shape digitShape(int digit, float width) {
    // Anything but 1 and 2 falls to the default and comes out as a 3, so a further digit needs its
    // own case.
    switch (digit) {
        case 1:
            return Shape::polyline({{102, 92}, {138, 68}, {138, 190}}, width);
        case 2: {
            vec2 m(128, 102);
            // The arc ends at 400 degrees, one full turn past 40, so that it runs clockwise over
            // the top from 195. The straight part starts at 40 degrees on the same circle, which
            // is the same point, so the stroke continues unbroken.
            return Shape::arc(m, 34, 195, 400, width)
                .united(Shape::polyline({polar(m, 34, 40), {94, 190}, {164, 190}}, width));
        }
        default:
            // The bowls meet at (126, 126): the upper arc ends at 450 degrees, its lowest point at
            // 98 + 28, and the lower starts at -90, its highest at 157 - 31. The short middle bar
            // is a capsule, which takes a radius where the arcs take a width, hence the half.
            return Shape::arc({126, 98}, 28, 200, 450, width)
                .united(Shape::arc({126, 157}, 31, -90, 160, width))
                .united(Shape::capsule({110, 126}, {126, 126}, width / 2));
    }
}

// The badge is the same for each digit; only the glyph differs. The radial paint is centred up and
// to the left of the disc to suggest light from there.
void drawCountdown(Canvas& c, int digit) {
    vec2 m(128, 128);
    dropShadow(c, Shape::circle(m, 118), {0, 5}, 0.35f);
    c.fill(Shape::circle(m, 118), palette::brownDark);
    c.fill(Shape::circle(m, 111),
           radialPaint(m - vec2(30, 40), 170, palette::orangeLight, palette::orangeDeep));
    c.fill(Shape::ring(m, 97, 7), Rgba(1, 1, 1, 0.92f));
    c.fill(Shape::arc(m, 106, 200, 250, 4), Rgba(1, 1, 1, 0.35f));
    Shape glyph = digitShape(digit, 26);
    outlined(c, glyph, 7, palette::brownDark, vertical(56, palette::white, 204, palette::sandLight),
             {0, 6});
}

// The mood runs from 1, the saddest, to 5, the happiest. It indexes kSkin directly as mood - 1
// with no check, so a value outside 1 to 5 would read past the table. buildRecipes passes exactly
// that range.
void drawFace(Canvas& c, int mood) {
    static const std::uint32_t kSkin[] = {0xE2562B, 0xEE7E2A, 0xF4A62D, 0xF6C433, 0xFAD443};
    Rgba skin = hex(kSkin[mood - 1]);
    vec2 m(64, 64);
    Shape head = Shape::circle(m, 52);
    outlined(c, head, 4, palette::brownDark,
             radialPaint(m - vec2(16, 20), 90, glm::mix(skin, palette::white, 0.45f), skin));
    Rgba ink = palette::brownDark;
    // The happiest face has eyes squeezed into arches, arcs over the top from 200 to 340 degrees.
    // The others get oval eyes with a small white glint up and to the left.
    if (mood == 5) {
        for (float x : {46.0f, 82.0f}) c.fill(Shape::arc({x, 56}, 8, 200, 340, 5), ink);
    } else {
        for (float x : {46.0f, 82.0f}) c.fill(Shape::ellipse({x, 52}, {6, 9}), ink);
        for (float x : {44.0f, 80.0f}) c.fill(Shape::circle({x, 48}, 2.2f), Rgba(1, 1, 1, 0.9f));
    }
    // The brows rise towards the middle, which reads as worry, and a drop hangs under the right
    // eye: a circle with a triangle on it for the point.
    if (mood == 1) {
        c.fill(Shape::capsule({34, 38}, {54, 32}, 2.5f), ink);
        c.fill(Shape::capsule({74, 32}, {94, 38}, 2.5f), ink);
        c.fill(Shape::circle({87, 72}, 5).united(Shape::polygon({{83, 70}, {91, 70}, {87, 60}})),
               palette::ice);
    }
    if (mood >= 4)
        for (float x : {34.0f, 94.0f})
            c.fill(Shape::ellipse({x, 74}, {9, 6}), Rgba(0.95f, 0.35f, 0.3f, 0.35f));
    if (mood == 5) {
        // The box has its top edge at y 78, level with the circle's centre, so the overlap is the
        // lower half of the circle: an open, flat-topped grin. The tongue is clipped to it, and
        // the return skips the line mouth used by the other moods.
        Shape mouth =
            Shape::circle({64, 78}, 24).intersected(Shape::roundedBox({64, 92}, {30, 14}, 0));
        c.fill(mouth, ink);
        c.fill(Shape::ellipse({64, 98}, {12, 6}).intersected(mouth), palette::red);
        return;
    }
    // Mouth as a parabola: bends down when sad, up when happy.
    float bend = static_cast<float>(mood - 3) * 7.0f;
    // The bend is -14, -7, 0 and 7 for moods 1 to 4. The neutral mouth is straight and also
    // narrower.
    float halfWidth = mood == 3 ? 16.0f : 22.0f;
    std::vector<vec2> points;
    for (int i = 0; i <= 16; ++i) {
        float u = static_cast<float>(i) / 8.0f - 1.0f;
        // Taking off half the bend keeps the mouth centred on y 88 whichever way it curves. For
        // mood 4 the middle is at 91.5 and the ends at 84.5, a smile; for mood 1 they are at 81
        // and 95. The 17 points run from u = -1 to 1.
        points.push_back({64 + u * halfWidth, 88 + bend * (1.0f - u * u) - bend * 0.5f});
    }
    c.fill(Shape::polyline(points, 6), ink);
}

// Every length passes through s and is measured from `at`, so one padlock serves several sizes.
// `at` is not the middle of the drawing: closed, it reaches 47.5 units above that point and 41
// below it, before outlines.
void drawLock(Canvas& c, vec2 at, float scale, bool open) {
    auto s = [&](float v) { return v * scale; };
    // An open lock has its shackle raised by 12 units and its left leg left out, so the arc's left
    // end hangs free at 32 units above `at` while the body's top is at 13.
    vec2 shackleCentre = at + vec2(0, s(-20)) + (open ? vec2(0, s(-12)) : vec2(0));
    // The arc goes over the top from left to right. The leg's radius of 5.5 is half the arc's
    // width of 11, so the two run on at one thickness. The leg ends 7 units below the body's top
    // edge, and the body, filled later, hides that end.
    Shape shackle = Shape::arc(shackleCentre, s(22), 180, 360, s(11))
                        .united(Shape::capsule(shackleCentre + vec2(s(22), 0),
                                               at + vec2(s(22), s(-6)), s(5.5f)));
    if (!open)
        shackle = shackle.united(
            Shape::capsule(shackleCentre - vec2(s(22), 0), at + vec2(s(-22), s(-6)), s(5.5f)));
    outlined(c, shackle, s(3), palette::ink,
             vertical(shackleCentre.y - s(28), palette::metalLight, at.y, palette::metal));
    Shape body = Shape::roundedBox(at + vec2(0, s(14)), {s(36), s(27)}, s(9));
    outlined(c, body, s(3.5f), palette::ink,
             vertical(at.y - s(13), palette::goldLight, at.y + s(41), palette::goldDeep));
    // The keyhole is a disc with a narrower slot running down from its centre.
    c.fill(Shape::circle(at + vec2(0, s(8)), s(7))
               .united(Shape::capsule(at + vec2(0, s(8)), at + vec2(0, s(26)), s(3.5f))),
           palette::brownDark);
    c.fill(Shape::capsule(at + vec2(s(-28), s(-6)), at + vec2(s(26), s(-6)), s(1.5f)),
           Rgba(1, 1, 1, 0.5f));
}

// The colours of one ribbon. Callers fill it by position and the members share one type, so a
// change in their order would still compile but swap colours.
struct RibbonColours {
    Rgba bandTop, bandBottom, tail, fold, stitch;
};

// A ribbon across the badge with swallow-tailed ends folded behind it.
void drawRibbon(Canvas& c, const RibbonColours& k) {
    // The point at (32, 88) cuts the notch into the tail's outer end. The fold is the small
    // triangle just under the band, from the band's end at x 60 to the tail's inner edge at 84,
    // and its darker colour makes the tail seem to turn behind.
    Shape tail = Shape::polygon({{12, 60}, {84, 60}, {84, 116}, {12, 116}, {32, 88}});
    Shape fold = Shape::polygon({{60, 102}, {84, 102}, {84, 116}});
    // The right side is the left one mirrored about x = 224, the middle of the 448 pixel ribbon.
    // Tails and folds are painted before the band so that it covers their upper parts; the tails
    // still hang 14 pixels below it.
    for (bool right : {false, true}) {
        Shape t = right ? tail.mirroredX(224) : tail;
        Shape f = right ? fold.mirroredX(224) : fold;
        dropShadow(c, t, {0, 3});
        c.fill(t.grown(2.5f), palette::ink);
        c.fill(t, k.tail);
        c.fill(f, k.fold);
    }
    Shape band = Shape::roundedBox({224, 72}, {164, 30}, 6);
    dropShadow(c, band, {0, 3});
    c.fill(band.grown(2.5f), palette::ink);
    c.fill(band, vertical(42, k.bandTop, 102, k.bandBottom));
    // Two rows of stitches, 8 pixels in from the band's top and bottom edges. Dashes of 8 start
    // every 16 pixels from x 70; the last starts at 374 and ends at 382, short of the band's end
    // at 388.
    for (float y : {50.0f, 94.0f})
        for (float x = 70; x < 380; x += 16)
            c.fill(Shape::capsule({x, y}, {x + 8, y}, 1.4f), k.stitch);
}

void drawLevelComplete(Canvas& c) {
    drawRibbon(c, {palette::orangeLight, palette::orangeDeep, palette::rust, hex(0x5E220E),
                   Rgba(1, 0.95f, 0.85f, 0.6f)});
    // The side stars stand 84 pixels either side of the middle at 224; the centre star is larger
    // and 10 pixels higher.
    drawStar(c, {140, 72}, 30, true);
    drawStar(c, {308, 72}, 30, true);
    drawStar(c, {224, 62}, 42, true);
}

// Six arms start straight up and lie 60 degrees apart, with a pair of branches at 45 and 72
// percent of their length. The outer pair is shorter, so the flake tapers. Sizes are fractions of
// the radius; with round ends the tips reach about 1.085 times it.
void drawSnowflake(Canvas& c, vec2 m, float radius, Rgba colour) {
    Shape flake = Shape::circle(m, radius * 0.16f);
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 60.0f - 90.0f;
        float w = radius * 0.085f;
        flake = flake.united(Shape::capsule(m, polar(m, radius, a), w));
        for (float along : {0.45f, 0.72f}) {
            vec2 base = polar(m, radius * along, a);
            float len = radius * (along < 0.5f ? 0.32f : 0.22f);
            flake = flake.united(Shape::capsule(base, polar(base, len, a - 50), w))
                        .united(Shape::capsule(base, polar(base, len, a + 50), w));
        }
    }
    // The flake is filled once as a union. Callers pass translucent colours, and separate fills
    // would show darker patches where arms and branches overlap.
    c.fill(flake, colour);
}

void drawModeUnlocked(Canvas& c) {
    drawRibbon(
        c, {palette::ice, palette::iceDeep, hex(0x245E96), palette::iceDark, Rgba(1, 1, 1, 0.65f)});
    // The two open locks sit 106 pixels either side of the middle, and the round badge goes
    // between them over the band. The dark flake, 2 pixels lower, is drawn before the white one to
    // lift it off the blue.
    drawLock(c, {118, 70}, 0.78f, true);
    drawLock(c, {330, 70}, 0.78f, true);
    vec2 m(224, 64);
    dropShadow(c, Shape::circle(m, 56), {0, 3}, 0.35f);
    c.fill(Shape::circle(m, 57), palette::ink);
    c.fill(Shape::circle(m, 54), palette::white);
    c.fill(Shape::circle(m, 47), radialPaint(m - vec2(14, 18), 80, palette::ice, palette::iceDeep));
    drawSnowflake(c, m + vec2(0, 2), 37, Rgba(0.05f, 0.2f, 0.35f, 0.35f));
    drawSnowflake(c, m, 37, palette::white);
}

// A stocky 4x4 in profile, facing right: boxy cabin, spare wheel on the back, roof rack, big
// tyres. Where the success banner has it; the title moves and scales it.
Shape fourByFourBody() {
    // The wheels are left out and the windows are not cut, so that callers can colour those parts
    // apart or merge them into a silhouette. The coordinates are the banner's own: changing them
    // moves the car there at once and can shift its footing in the title and the mode cards.
    return Shape::roundedBox({190, 52}, {66, 13}, 5)
        .united(Shape::polygon({{150, 42}, {154, 20}, {220, 20}, {234, 42}}).grown(2))
        .united(Shape::roundedBox({120, 46}, {6, 13}, 3))
        .united(Shape::capsule({156, 14}, {216, 14}, 2))
        .united(Shape::capsule({164, 14}, {164, 20}, 1.5f))
        .united(Shape::capsule({208, 14}, {208, 20}, 1.5f))
        .united(Shape::roundedBox({258, 56}, {5, 4}, 2));
}

// These panes must stay inside the cabin, since callers subtract them from the body to make holes.
// The 6 pixels between x 184 and 190 remain as the pillar.
Shape fourByFourWindows() {
    return Shape::polygon({{158, 40}, {160, 26}, {184, 26}, {184, 40}})
        .united(Shape::polygon({{190, 40}, {190, 26}, {216, 26}, {226, 40}}));
}

// The wheel centres, rear then front. With the radius of 19 the tyres touch the ground at y 87,
// and the point midway between them is x 190. That point (190, 87) is written out where the title
// and mode cards scale and place the car, so these values must change together.
const vec2 kFourByFourWheels[] = {{152, 68}, {228, 68}};
constexpr float kFourByFourWheelRadius = 19;

void drawSuccessBanner(Canvas& c) {
    Shape frame = Shape::roundedBox({256, 48}, {252, 44}, 18);
    c.fill(frame, palette::brownDark);
    // The scenery is clipped to this inset shape so that large circles and ellipses do not spill
    // onto the 4 pixel frame.
    Shape inner = frame.grown(-4);
    c.fill(inner, vertical(6, palette::sandLight, 90, palette::sand));
    c.fill(Shape::circle({58, 34}, 15).intersected(inner), palette::orangeLight);
    c.fill(Shape::ellipse({110, 116}, {200, 36}).intersected(inner), hex(0xDDB87C));
    c.fill(Shape::ellipse({320, 124}, {170, 44}).intersected(inner), palette::sandDark);
    // Slanted stripes 16 pixels wide, starting every 28, so 12 pixels of the scene show between
    // them. Their feet lie 24 pixels left of their tops. The last ones run past the right edge and
    // are cut off by the clip.
    for (int i = 0; i < 6; ++i) {
        float x = 362 + static_cast<float>(i) * 28;
        Shape stripe = Shape::polygon({{x + 24, 0}, {x + 40, 0}, {x, 96}, {x - 16, 96}});
        c.fill(stripe.intersected(inner), i % 2 == 0 ? palette::orange : palette::orangeDeep);
    }
    Rgba body = palette::brownDark;
    Shape car = fourByFourBody();
    Shape windows = fourByFourWindows();
    c.fill(car.moved({0, 3}), Rgba(0, 0, 0, 0.18f));
    // The windows are cut out of the body and painted separately because their blue is slightly
    // translucent: the landscape, not the dark body, shows through.
    c.fill(car.minus(windows), body);
    c.fill(windows, palette::ice * Rgba(1, 1, 1, 0.9f));
    c.fill(Shape::capsule({232, 48}, {240, 48}, 2.5f), palette::goldLight);
    for (vec2 w : kFourByFourWheels) {
        c.fill(Shape::circle(w, kFourByFourWheelRadius), palette::ink);
        c.fill(Shape::ring(w, 15.5f, 2), hex(0x5A3A26));
        c.fill(Shape::circle(w, 7), palette::sand);
        c.fill(Shape::circle(w, 2.5f), palette::brown);
    }
    // The dust trails off behind the rear wheel, with puffs shrinking from 9 to 5 to the left. The
    // first entry names std::pair so that the list's type can be deduced.
    for (auto [at, r] :
         {std::pair{vec2(108, 76), 9.0f}, {vec2(92, 70), 7.0f}, {vec2(80, 78), 5.0f}})
        c.fill(Shape::circle(at, r), Rgba(1, 0.97f, 0.9f, 0.8f));
}

// Points along an ellipse from one angle to another (either way round): strokes that a
// circle's arc cannot draw.
std::vector<vec2> ellipseArc(vec2 centre, vec2 radii, float fromDegrees, float toDegrees) {
    // One step for about each 6 degrees and at least two, so a short arc still has a middle point.
    // From -90 to 90 that gives 30 steps and 31 points. The absolute value lets the arc run
    // backwards, and t ends at exactly 1, so the last point is the end angle.
    const int steps = std::max(2, static_cast<int>(std::abs(toDegrees - fromDegrees) / 6.0f));
    std::vector<vec2> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // A point on the unit circle is stretched by the two radii. On an ellipse the angle is
        // therefore a parameter, not the direction seen from the centre, except along the axes.
        points.push_back(centre +
                         radii * polar({0, 0}, 1, fromDegrees + (toDegrees - fromDegrees) * t));
    }
    return points;
}

// Takes the first list by value so it can append to it and leave the caller's alone. Points that
// coincide at the join are kept, so a polyline made from the result can hold segments of almost no
// length, as in the D at (10, 0).
std::vector<vec2> joined(std::vector<vec2> a, const std::vector<vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The title's letters as round strokes in a 34 x 54 box (E 30 wide), top-left at `at`.
constexpr float kLetterHeight = 54;
// The advance widths must match the shapes in letterShape, as lettering places the next letter by
// them.
float letterWidth(char letter) {
    return letter == 'E' ? 30.0f : 34.0f;
}

// The paths are centre lines, so the painted letter extends half the stroke beyond its box on each
// side. Letters without a case of their own are drawn as a T.
Shape letterShape(char letter, vec2 at, float stroke) {
    // Takes its points by value because it shifts them from the letter's own box to `at` before
    // making the stroke.
    auto line = [&](std::vector<vec2> points) {
        for (vec2& p : points) p += at;
        return Shape::polyline(std::move(points), stroke);
    };
    switch (letter) {
        case 'D':
            return line(
                joined(joined({{0, 54}, {0, 0}, {10, 0}}, ellipseArc({10, 27}, {24, 27}, -90, 90)),
                       {{0, 54}}));
        case 'U':
            // The curve goes from 180 down to 0 degrees. With y pointing down that passes through
            // 90, the bottom, which gives the bowl of the U.
            return line(
                joined(joined({{0, 0}}, ellipseArc({17, 37}, {17, 17}, 180, 0)), {{34, 0}}));
        case 'N':
            return line({{0, 54}, {0, 0}, {34, 54}, {34, 0}});
        case 'E':
            return line({{30, 0}, {0, 0}, {0, 54}, {30, 54}}).united(line({{0, 27}, {24, 27}}));
        case 'C':
            // Runs backwards from the upper right, over the top and round the left to the lower
            // right, leaving the gap on the right. The radius of 19.25 is chosen so that the open
            // ends, at 40 degrees off the axis, reach x 34: 19.25 + 19.25 x 0.766.
            return line(ellipseArc({19.25f, 27}, {19.25f, 27}, -40, -320));
        case 'R':
            return line(joined(joined({{0, 54}, {0, 0}, {14, 0}},
                                      ellipseArc({14, 14.5f}, {18, 14.5f}, -90, 90)),
                               {{0, 29}}))
                .united(line({{12, 29}, {34, 54}}));
        case 'S':
            // The upper curve runs backwards over the top and left to its lowest point, and the
            // lower one runs forwards from its highest. Both points are (17, 27), so the two make
            // one continuous stroke.
            return line(joined(ellipseArc({17, 13.5f}, {16, 13.5f}, -25, -270),
                               ellipseArc({17, 40.5f}, {17, 13.5f}, -90, 155)));
        default:  // T
            return line({{0, 0}, {34, 0}}).united(line({{17, 0}, {17, 54}}));
    }
}

// A word of those letters centred on `centreX`, its top at `top`.
Shape lettering(std::string_view word, float centreX, float top, float stroke, float gap) {
    // Starting at minus one gap cancels the gap added after the last letter. DUNECREST has seven
    // letters of 34, two of 30 and eight gaps of 15, so it is 418 wide and starts at x 47 when
    // centred on 256.
    float width = -gap;
    for (char ch : word) width += letterWidth(ch) + gap;
    float x = centreX - width / 2;
    // Shape has no default constructor, so an optional stands in until the first letter arrives.
    std::optional<Shape> all;
    for (char ch : word) {
        Shape l = letterShape(ch, {x, top}, stroke);
        all = all ? all->united(l) : l;
        x += letterWidth(ch) + gap;
    }
    // The word must hold at least one letter, or there is no shape here to return.
    return *all;
}

// The game's title for the start-up and loading screens: a 4x4 cresting a dune at dusk in a
// round badge, over the name in chunky letters.
void drawTitle(Canvas& c) {
    const vec2 m(256, 122);
    const float r = 100;
    Shape disc = Shape::circle(m, r);
    // The badge's rims come from discs filled largest first: growths of 10, 7, 3 and 0 leave 3
    // pixels of ink, 4 of sand and 3 of ink round the picture.
    dropShadow(c, disc.grown(10), {0, 5}, 0.4f);
    c.fill(disc.grown(10), palette::ink);
    c.fill(disc.grown(7), vertical(m.y - r, palette::sandLight, m.y + r, palette::sandDark));
    c.fill(disc.grown(3), palette::ink);
    // The sky gradient ends 30 pixels below the centre, near the horizon; the dunes painted next
    // cover the lower part. They are wide ellipses cut to the disc, filled from the farthest to
    // the nearest.
    c.fill(disc, vertical(m.y - r, hex(0xB8412E), m.y + 30, hex(0xFFC56A)));
    const vec2 sun = m + vec2(38, 2);
    c.fill(Shape::circle(sun, 46).intersected(disc), Rgba(1, 0.93f, 0.7f, 0.25f));
    c.fill(Shape::circle(sun, 30), hex(0xFFF0B5));
    c.fill(Shape::ellipse({176, m.y + 66}, {150, 46})
               .united(Shape::ellipse({372, m.y + 74}, {150, 44}))
               .intersected(disc),
           hex(0xD7773A));
    c.fill(Shape::ellipse({330, m.y + 104}, {200, 62}).intersected(disc),
           vertical(m.y + 42, palette::sandDark, m.y + r, hex(0xB7874F)));
    // The front dune's crest is at x 212, y 174. The car's position and tilt below are fitted to
    // this ellipse, so moving it means placing the car again.
    Shape front = Shape::ellipse({212, m.y + 150}, {190, 98}).intersected(disc);
    c.fill(front, vertical(m.y + 52, palette::sand, m.y + r, palette::sandDark));
    // The sunlit face of the front dune, left of its crest.
    c.fill(front.intersected(Shape::polygon(
               {{60, m.y + 40}, {212, m.y + 50}, {150, m.y + r + 10}, {60, m.y + r + 10}})),
           Rgba(1, 0.96f, 0.85f, 0.45f));
    // The 4x4 tipping over the crest, dust thrown up behind it. Its tyres' feet meet at
    // (190, 87) in the drawing it shares with the success banner.
    const vec2 feet(248, 176.8f);
    // The windows are cut out and the wheels merged in, so the car is a single silhouette with the
    // sky showing through its panes.
    Shape car = fourByFourBody().minus(fourByFourWindows());
    for (vec2 w : kFourByFourWheels) car = car.united(Shape::circle(w, kFourByFourWheelRadius));
    // Scaling is done about the tyres' foot, that point is moved onto the dune, and the turn is
    // about its new place, so each step leaves the contact point where it should be. The 5.8
    // degrees nearly match the slope there, about 5.7 downhill to the right.
    car = car.scaled({190, 87}, 0.7f).moved(feet - vec2(190, 87)).rotated(feet, 5.8f);
    for (auto [at, radius] :
         {std::pair{vec2(200, 170), 10.0f}, {vec2(184, 162), 8.0f}, {vec2(170, 170), 6.0f}})
        c.fill(Shape::circle(at, radius), Rgba(1, 0.97f, 0.88f, 0.85f));
    c.fill(car, palette::ink);
    c.fill(Shape::arc(m, r + 5, 200, 250, 3), Rgba(1, 1, 1, 0.55f));

    // The letter boxes run from y 236 to 290, and the stroke of 13 adds 6.5 on each side, which is
    // why the gradient spans 230 to 296. The outline and its shadow are grown by 6 before the gold
    // goes on top.
    Shape name = lettering("DUNECREST", 256, 236, 13, 15);
    dropShadow(c, name.grown(6), {0, 5}, 0.45f);
    c.fill(name.grown(6), palette::ink);
    c.fill(name, vertical(230, palette::goldLight, 296, palette::orange));
    // The shine is limited to y 236 to 254 and to letters shrunk by 3, so it stays on the upper
    // part of the strokes and off their edges.
    c.fill(name.grown(-3).intersected(Shape::roundedBox({256, 245}, {240, 9}, 0)),
           Rgba(1, 1, 1, 0.35f));
}

// The loading bar's trough and the glowing fill that runs along it, drawn to sit in each other.
void drawLoadingBar(Canvas& c) {
    // Shrunk by 6, the trough covers x 12 to 500 and y 12 to 52 with corners of 20.
    // drawLoadingFill uses exactly that box, so the two must be changed together.
    Shape trough = Shape::roundedBox({256, 32}, {250, 26}, 26);
    c.fill(trough, palette::ink);
    Shape inner = trough.grown(-6);
    c.fill(inner, vertical(12, hex(0x170E08), 52, hex(0x3B2314)));
    // Subtracting a copy moved down by 4 leaves a sliver along the top, a shadow that makes the
    // trough look sunken. The next fill does the reverse with a copy moved up by 2, for a light
    // lower lip.
    c.fill(inner.minus(inner.moved({0, 4})), Rgba(0, 0, 0, 0.35f));
    c.fill(trough.minus(trough.moved({0, -2})), Rgba(1, 0.9f, 0.75f, 0.25f));
}

void drawLoadingFill(Canvas& c) {
    Shape fill = Shape::roundedBox({256, 32}, {244, 20}, 20);
    c.fill(fill, vertical(12, palette::goldLight, 52, palette::orangeDeep));
    c.fill(Shape::roundedBox({256, 22}, {232, 6}, 6), Rgba(1, 1, 1, 0.4f));
}

// Backdrop for the reward popups: a dark framed card, the text strip kept clear at the foot.
void drawCard(Canvas& c) {
    // Other drawings call this first and paint over it. The text strip covers y 180 to 232, so
    // what they add should stay above 180.
    Shape card = Shape::roundedBox({240, 126}, {232, 118}, 28);
    dropShadow(c, card, {0, 4}, 0.35f);
    c.fill(card, palette::sand);
    c.fill(card.grown(-6), vertical(10, hex(0x5E3A22), 246, palette::brownDark));
    Shape line = card.grown(-12);
    c.fill(line.minus(line.grown(-2)), palette::sand * Rgba(1, 1, 1, 0.5f));
    c.fill(Shape::roundedBox({240, 206}, {200, 26}, 14), Rgba(0, 0, 0, 0.25f));
}

void drawVideoAvailable(Canvas& c) {
    drawCard(c);
    // A video to watch, then coins: the reward reads left to right.
    Shape screen = Shape::roundedBox({196, 92}, {74, 50}, 14);
    outlined(c, screen, 5, palette::sand, [](vec2) { return palette::ink; });
    c.fill(screen.grown(-8),
           radialPaint({176, 70}, 110, palette::orangeLight, palette::orangeDeep));
    Shape play = Shape::polygon({{182, 70}, {182, 114}, {218, 92}}).grown(4);
    c.fill(play.moved({0, 3}), Rgba(0.3f, 0.1f, 0.02f, 0.4f));
    c.fill(play, palette::white);
    c.fill(Shape::capsule({298, 92}, {322, 92}, 4.5f)
               .united(Shape::capsule({310, 80}, {310, 104}, 4.5f)),
           palette::gold);
    // The coins are painted from the lowest up, 12 pixels apart, so each one covers the back of
    // the coin beneath it and the pile stacks properly.
    for (float y : {122.0f, 110.0f, 98.0f, 86.0f}) {
        Shape coin = Shape::ellipse({370, y}, {26, 10})
                         .united(Shape::roundedBox({370, y + 2.5f}, {26, 2.5f}, 0));
        Shape top = Shape::ellipse({370, y}, {26, 10});
        c.fill(coin.moved({0, 2.5f}).united(coin).grown(2), palette::ink);
        // A darker ellipse 4 pixels lower shows below the top face as the coin's edge. The groove
        // on the face is one ellipse minus a smaller one, as Shape::ring makes circles only.
        c.fill(Shape::ellipse({370, y + 4}, {26, 10}), palette::goldDeep);
        c.fill(top, vertical(y - 10, palette::goldLight, y + 10, palette::gold));
        c.fill(Shape::ellipse({370, y}, {16, 5.5f}).minus(Shape::ellipse({370, y}, {13, 4})),
               palette::goldDeep);
    }
}

void drawSuccessPop(Canvas& c) {
    drawCard(c);
    vec2 m(240, 104);
    // A tiny disc gives the loop a shape to unite the rays with; the medal later covers it.
    Shape rays = Shape::circle(m, 0.1f);
    // Sixteen wedges of 12 degrees, one every 22.5, so gaps of 10.5 lie between them. Their length
    // of 150 is also where the paint reaches zero alpha, so they fade out with no visible ends.
    for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) * 22.5f;
        rays = rays.united(Shape::polygon({m, polar(m, 150, a - 6), polar(m, 150, a + 6)}));
    }
    Shape area = Shape::roundedBox({240, 104}, {222, 92}, 22);
    c.fill(rays.intersected(area),
           radialPaint(m, 150, Rgba(1, 0.85f, 0.4f, 0.55f), Rgba(1, 0.7f, 0.2f, 0.0f)));
    Shape medal = Shape::circle(m, 62);
    outlined(c, medal, 5, palette::ink, vertical(42, palette::goldLight, 166, palette::goldDeep));
    c.fill(Shape::ring(m, 52, 3), palette::goldDeep);
    Shape tick = Shape::polyline({{212, 106}, {232, 126}, {270, 84}}, 16);
    // The tick's stroke is 16 wide with round joins, and the green outline separates its white
    // from the gold medal.
    outlined(c, tick, 4, palette::greenDeep, [](vec2) { return palette::white; });
    for (auto [at, r] : {std::pair{vec2(118, 56), 12.0f},
                         {vec2(364, 60), 10.0f},
                         {vec2(340, 150), 8.0f},
                         {vec2(136, 150), 9.0f}})
        c.fill(Shape::star(at, r, r * 0.3f, 4), palette::goldLight);
}

// --- The garage and its colour screen ---

// A round paint swatch drawn in white and greys, so the image's colour tints it into any paint;
// the dark rim and the gloss stay readable over every colour.
void drawSwatch(Canvas& c) {
    const vec2 m(64, 64);
    Shape disc = Shape::circle(m, 54);
    dropShadow(c, disc, {0, 3}, 0.35f);
    c.fill(disc, palette::ink);
    c.fill(Shape::circle(m, 48), radialPaint({52, 50}, 70, palette::white, grey(0.72f)));
    c.fill(Shape::ellipse({50, 42}, {22, 12}), Rgba(1, 1, 1, 0.55f));
}

// The gold arc over the swatch on show, open at the foot where a lock badge may sit.
void drawSwatchRing(Canvas& c) {
    const vec2 m(64, 64);
    // The arc spans 210 degrees over the top, evenly about straight up, and leaves 150 open at the
    // foot. The dark stroke is 4 wider than the gold, so 2 pixels of it edge the gold on either
    // side; it reaches radius 62.5, just inside the sprite.
    c.fill(Shape::arc(m, 58, 165, 375, 9), palette::ink);
    c.fill(Shape::arc(m, 58, 165, 375, 5), vertical(4, palette::goldLight, 80, palette::goldDeep));
}

// A small play button for the offers that a rewarded video pays.
void drawVideoIcon(Canvas& c) {
    Shape screen = Shape::roundedBox({64, 64}, {54, 40}, 12);
    dropShadow(c, screen, {0, 3}, 0.35f);
    outlined(c, screen, 5, palette::sand, [](vec2) { return palette::ink; });
    c.fill(screen.grown(-8), radialPaint({52, 50}, 80, palette::orangeLight, palette::orangeDeep));
    Shape play = Shape::polygon({{52, 44}, {52, 84}, {84, 64}}).grown(3);
    c.fill(play.moved({0, 3}), Rgba(0.3f, 0.1f, 0.02f, 0.4f));
    c.fill(play, palette::white);
}

// Appends to the caller's list, unlike the two recipe functions further down, which return lists
// of their own.
void addGarageRecipes(std::vector<SpriteRecipe>& r) {
    r.push_back({"ui/swatch", 128, 128, drawSwatch});
    r.push_back({"ui/video_icon", 128, 128, drawVideoIcon});
    r.push_back({"ui/swatch_ring", 128, 128, drawSwatchRing});
}

// --- mode and level selection -------------------------------------------------------------

// A mode's card: its landscape under a sky, the 4x4 on a crest, framed like the popups.
void drawModeCard(Canvas& c, bool snow) {
    // The scene is placed by fractions of the canvas, so it spreads with the card's size. The
    // margins, corner radii, sun and trees are in pixels and keep their size.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const vec2 m(w / 2, h / 2);
    Shape card = Shape::roundedBox(m, {w / 2 - 8, h / 2 - 8}, 30);
    dropShadow(c, card, {0, 4}, 0.35f);
    c.fill(card, palette::ink);
    Shape inner = card.grown(-7);
    if (snow) {
        c.fill(inner, vertical(8, hex(0x5B9BD5), h * 0.7f, palette::iceLight));
        c.fill(Shape::circle({w * 0.78f, h * 0.26f}, 26).intersected(inner), Rgba(1, 1, 1, 0.85f));
        c.fill(Shape::ellipse({w * 0.25f, h * 0.78f}, {w * 0.45f, h * 0.3f}).intersected(inner),
               hex(0xC9E6F5));
        // Trees are triangles 44 wide at the foot. The white cap ends 0.11 of the height below the
        // tip, where the tree is about 9.3 to each side, so a cap of 9 just fits inside.
        for (float x : {w * 0.14f, w * 0.24f, w * 0.86f}) {
            Shape tree = Shape::polygon({{x, h * 0.36f}, {x - 22, h * 0.62f}, {x + 22, h * 0.62f}});
            c.fill(tree.intersected(inner), hex(0x2E5E4E));
            c.fill(Shape::polygon({{x, h * 0.36f}, {x - 9, h * 0.47f}, {x + 9, h * 0.47f}})
                       .intersected(inner),
                   palette::white);
        }
        c.fill(Shape::ellipse({w * 0.62f, h * 0.92f}, {w * 0.55f, h * 0.32f}).intersected(inner),
               vertical(h * 0.6f, palette::white, h, hex(0xBFDDF0)));
        // The first entry names std::pair for type deduction. These flakes are translucent, which
        // drawSnowflake allows for by filling once.
        for (auto [at, r] : {std::pair{vec2(w * 0.4f, h * 0.2f), 14.0f},
                             {vec2(w * 0.6f, h * 0.36f), 10.0f},
                             {vec2(w * 0.3f, h * 0.44f), 9.0f}})
            drawSnowflake(c, at, r, Rgba(1, 1, 1, 0.9f));
    } else {
        c.fill(inner, vertical(8, hex(0xB8412E), h * 0.62f, hex(0xFFC56A)));
        c.fill(Shape::circle({w * 0.72f, h * 0.44f}, 34).intersected(inner), hex(0xFFF0B5));
        c.fill(Shape::ellipse({w * 0.22f, h * 0.82f}, {w * 0.4f, h * 0.3f}).intersected(inner),
               hex(0xD7773A));
        c.fill(Shape::ellipse({w * 0.62f, h * 0.96f}, {w * 0.55f, h * 0.34f}).intersected(inner),
               vertical(h * 0.62f, palette::sand, h, palette::sandDark));
    }
    // The 4x4 on the front crest, as on the title.
    const vec2 feet(w * 0.56f, h * 0.665f);
    Shape car = fourByFourBody().minus(fourByFourWindows());
    for (vec2 wheel : kFourByFourWheels)
        car = car.united(Shape::circle(wheel, kFourByFourWheelRadius));
    // The same chain as on the title: scale about the tyres' foot, move it, then turn about it.
    // The car stands left of the front crest (0.56 against 0.62 of the width), so it is turned 4
    // degrees the other way, nose up.
    car = car.scaled({190, 87}, 0.8f).moved(feet - vec2(190, 87)).rotated(feet, -4.0f);
    c.fill(car.intersected(inner), snow ? hex(0x1B2A3A) : palette::ink);
    c.fill(Shape::arc({w * 0.3f, h * 0.3f}, w * 0.26f, 200, 240, 4).intersected(inner),
           Rgba(1, 1, 1, 0.3f));
}

// The snow card still to be earned: dimmed, with the padlock over it.
void drawModeCardLocked(Canvas& c) {
    // The full snow card is painted first, so changes to it carry over to the locked one.
    drawModeCard(c, true);
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The veil matches the card's inner area: 15 is the margin of 8 plus the border of 7, and 23
    // is the corner radius of 30 less 7. It has to follow if drawModeCard's margins change.
    c.fill(Shape::roundedBox({w / 2, h / 2}, {w / 2 - 15, h / 2 - 15}, 23),
           Rgba(0.08f, 0.1f, 0.16f, 0.35f));
    drawLock(c, {w / 2, h * 0.4f}, 1.4f, false);
}

// A level's tile: the top kept clear for its number, the mode's ground along the foot.
void drawLevelTile(Canvas& c, bool snow) {
    Shape tile = Shape::roundedBox({80, 78}, {68, 68}, 20);
    dropShadow(c, tile, {0, 4}, 0.35f);
    c.fill(tile, palette::ink);
    // The ground ellipses drawn on this inset area rise no higher than y 120 on the snow tile and
    // 122 on the desert one, so the space above stays open.
    Shape inner = tile.grown(-5);
    if (snow) {
        c.fill(inner, vertical(10, palette::ice, 150, palette::iceDeep));
        c.fill(Shape::ellipse({40, 160}, {90, 40}).intersected(inner), palette::iceLight);
        c.fill(Shape::ellipse({130, 168}, {80, 44}).intersected(inner), palette::white);
    } else {
        c.fill(inner, vertical(10, palette::orangeLight, 150, palette::orangeDeep));
        c.fill(Shape::ellipse({40, 162}, {90, 40}).intersected(inner), palette::sand);
        c.fill(Shape::ellipse({130, 170}, {80, 44}).intersected(inner), palette::sandDark);
    }
    c.fill(Shape::arc({80, 80}, 62, 200, 250, 4).intersected(inner), Rgba(1, 1, 1, 0.4f));
}

void drawLevelLocked(Canvas& c) {
    // The same tile as drawLevelTile's, repeated so that locked and open levels line up in a grid;
    // change both together.
    Shape tile = Shape::roundedBox({80, 78}, {68, 68}, 20);
    dropShadow(c, tile, {0, 4}, 0.35f);
    c.fill(tile, palette::ink);
    c.fill(tile.grown(-5), vertical(10, hex(0x5E5248), 150, hex(0x3A312B)));
    // At this scale the lock covers about y 88 to 137, in the tile's lower half.
    drawLock(c, {80, 114}, 0.55f, false);
}

// The skip badge: a video to watch, round like the HUD's buttons.
void drawSkipBadge(Canvas& c) {
    const vec2 m(48, 46);
    Shape disc = Shape::circle(m, 36);
    dropShadow(c, disc, {0, 3}, 0.35f);
    c.fill(disc, palette::white);
    c.fill(Shape::circle(m, 31), vertical(14, palette::greenLight, 80, palette::greenDeep));
    // The triangle's centre of gravity is at x 47.7, y 46, almost the disc's centre, so it looks
    // centred although its box is not.
    Shape play = Shape::polygon({{40, 31}, {40, 61}, {63, 46}}).grown(3);
    c.fill(play.moved({0, 2}), Rgba(0, 0.15f, 0, 0.4f));
    c.fill(play, palette::white);
}

void drawBack(Canvas& c) {
    roundButton(c, {64, 63}, 58);
    // The shaft starts at x 58, inside the head, which ends at 62 before growth, so the parts
    // merge into one arrow.
    Shape arrow = Shape::polygon({{34, 63}, {62, 38}, {62, 88}})
                      .grown(2)
                      .united(Shape::roundedBox({78, 63}, {20, 9}, 4));
    c.fill(arrow.moved({0, 2.5f}), Rgba(0.35f, 0.12f, 0.03f, 0.45f));
    c.fill(arrow, palette::white);
}

// Captureless lambdas settle the snow flag, so one function gives two sprites. The tile and badge
// sizes must agree with the coordinates in their functions; drawModeCard reads its size from the
// canvas.
std::vector<SpriteRecipe> levelSelectRecipes() {
    return {
        {"ui/mode_desert", 480, 300, [](Canvas& c) { drawModeCard(c, false); }},
        {"ui/mode_snow", 480, 300, [](Canvas& c) { drawModeCard(c, true); }},
        {"ui/mode_snow_locked", 480, 300, drawModeCardLocked},
        {"ui/level_desert", 160, 160, [](Canvas& c) { drawLevelTile(c, false); }},
        {"ui/level_snow", 160, 160, [](Canvas& c) { drawLevelTile(c, true); }},
        {"ui/level_locked", 160, 160, drawLevelLocked},
        {"ui/level_skip_badge", 96, 96, drawSkipBadge},
        {"ui/back", 128, 128, drawBack},
    };
}

// --- The main menu: its backdrop, the daily reward's tiles, the offers' badges ---

void drawMenuBackdrop(Canvas& c) {
    // A box with square corners covers the whole 512 x 288 canvas, so no part is left unpainted.
    // The sun and dunes follow from back to front and may run over the edges.
    c.fill(Shape::roundedBox({256, 144}, {256, 144}, 0),
           vertical(0, hex(0xF3B667), 184, palette::sandLight));
    Shape sun = Shape::circle({376, 88}, 37);
    c.fill(sun.grown(14), Rgba(1, 0.95f, 0.75f, 0.35f));
    c.fill(sun, palette::goldLight);
    c.fill(Shape::ellipse({112, 264}, {264, 96}), palette::sandDark);
    c.fill(Shape::ellipse({416, 280}, {240, 104}), palette::orange * Rgba(1, 1, 1, 0.85f));
    c.fill(Shape::ellipse({256, 336}, {336, 120}), palette::sand);
    // The highlight is clipped to the same ellipse as the left dune, so it cannot brighten the
    // sky; keep the two in step.
    c.fill(Shape::ellipse({48, 200}, {112, 32}).intersected(Shape::ellipse({112, 264}, {264, 96})),
           Rgba(1, 1, 1, 0.12f));
    // Both ends of this gradient have the same colour and differ in alpha alone, so it darkens the
    // foot of the picture gradually from y 160 down without changing its tint halfway.
    c.fill(Shape::roundedBox({256, 144}, {256, 144}, 0),
           vertical(160, Rgba(0.23f, 0.14f, 0.08f, 0.0f), 288, Rgba(0.23f, 0.14f, 0.08f, 0.55f)));
}

Shape videoScreen(vec2 centre, vec2 half) {
    return Shape::roundedBox(centre, half, half.y * 0.35f);
}

void drawVideoBadge(Canvas& c) {
    Shape screen = videoScreen({48, 31}, {34, 21});
    outlined(c, screen, 4, palette::ink,
             radialPaint({40, 24}, 50, palette::orangeLight, palette::orangeDeep), {0, 2});
    c.fill(Shape::polygon({{41, 19}, {41, 43}, {60, 31}}), palette::white);
}

void drawVideoNotAvailable(Canvas& c) {
    drawCard(c);
    Shape screen = videoScreen({240, 96}, {92, 60});
    outlined(c, screen, 5, palette::sand, [](vec2) { return palette::ink; });
    c.fill(screen.grown(-8), radialPaint({220, 76}, 130, palette::metalLight, palette::metalDark));
    // The strokes cross at (240, 96), the screen's centre. They are united first so that the
    // outline does not cut across the middle.
    Shape cross =
        Shape::capsule({200, 60}, {280, 132}, 10).united(Shape::capsule({280, 60}, {200, 132}, 10));
    outlined(c, cross, 4, palette::redDeep, [](vec2) { return palette::red; });
}

void drawGift(Canvas& c) {
    // The lid is drawn after the box and overlaps its top by 12 pixels; the gold band then runs
    // down over both.
    Shape box = Shape::roundedBox({64, 80}, {44, 36}, 6);
    Shape lid = Shape::roundedBox({64, 44}, {52, 12}, 5);
    outlined(c, box, 4, palette::ink, vertical(44, palette::red, 116, palette::redDeep));
    outlined(c, lid, 4, palette::ink, vertical(32, palette::red, 56, palette::redDeep));
    c.fill(Shape::roundedBox({64, 80}, {9, 36}, 0).united(Shape::roundedBox({64, 44}, {9, 12}, 0)),
           palette::gold);
    // The loops turn by opposite angles about their own centres, which makes them mirror images
    // about x = 64.
    Shape bow = Shape::ellipse({48, 24}, {16, 10})
                    .rotated({48, 24}, -20)
                    .united(Shape::ellipse({80, 24}, {16, 10}).rotated({80, 24}, 20));
    outlined(c, bow, 3, palette::goldDeep, [](vec2) { return palette::goldLight; }, {0, 1});
}

void drawNoAds(Canvas& c) {
    Shape screen = videoScreen({64, 64}, {48, 34});
    outlined(c, screen, 4, palette::ink, vertical(30, palette::iceLight, 98, palette::ice));
    // The bar's radius of 5 is half the ring's width of 10, so the two look equally thick. Its
    // ends lie about 42.4 from the centre, inside the ring's 39 to 49, so they blend into it.
    Shape sign = Shape::ring({64, 64}, 44, 10).united(Shape::capsule({34, 34}, {94, 94}, 5));
    outlined(c, sign, 3, palette::redDeep, [](vec2) { return palette::red; }, {0, 1});
}

void drawDayTile(Canvas& c) {
    Shape tile = Shape::roundedBox({68, 87}, {58, 77}, 18);
    dropShadow(c, tile, {0, 3}, 0.3f);
    c.fill(tile, palette::sand);
    c.fill(tile.grown(-5), vertical(10, hex(0x5E3A22), 170, palette::brownDark));
}

void drawDayDue(Canvas& c) {
    // Two bands and an empty middle: 8 pixels of solid gold, then 6 of faint glow starting where
    // the gold stops. The centre is left unpainted so that something can show through it.
    Shape frame = Shape::roundedBox({75, 97}, {71, 93}, 22);
    c.fill(frame.minus(frame.grown(-8)), vertical(4, palette::goldLight, 190, palette::goldDeep));
    c.fill(frame.grown(-8).minus(frame.grown(-14)), Rgba(1, 0.9f, 0.5f, 0.45f));
}

// Sizes here must match the coordinates in the draw functions, the backdrop above all, since it
// fills its canvas by fixed numbers.
std::vector<SpriteRecipe> menuRecipes() {
    return {
        {"ui/menu_backdrop", 512, 288, drawMenuBackdrop, true},
        {"ui/video_badge", 96, 64, drawVideoBadge},
        {"ui/video_not_available", 480, 256, drawVideoNotAvailable},
        {"ui/gift", 128, 128, drawGift},
        {"ui/no_ads", 128, 128, drawNoAds},
        {"ui/day_tile", 136, 176, drawDayTile},
        {"ui/day_due", 150, 194, drawDayDue},
    };
}

// Builds the complete list. SpriteCatalog::find takes the first match, so if a name occurs twice
// the earlier entry is the one found.
std::vector<SpriteRecipe> buildRecipes() {
    std::vector<SpriteRecipe> r = {
        {"ui/coin", 128, 128, drawCoin},
        {"ui/money", 128, 128, drawMoney},
        {"ui/clock", 128, 128, drawClock},
        {"ui/bar", 256, 64, drawBar},
        {"ui/button", 256, 96, drawButton},
        {"ui/panel", 384, 256, drawPanel},
        {"ui/pause", 128, 128, drawPause},
        {"ui/settings", 128, 128, drawSettings},
        {"ui/arrow_left", 160, 160, [](Canvas& c) { drawArrow(c, false); }},
        {"ui/arrow_right", 160, 160, [](Canvas& c) { drawArrow(c, true); }},
        {"ui/steering_wheel", 256, 256, drawSteeringWheel},
        {"ui/pedal_gas", 160, 160, [](Canvas& c) { drawPedal(c, true); }},
        {"ui/pedal_brake", 160, 160, [](Canvas& c) { drawPedal(c, false); }},
        {"ui/hint_hand", 128, 128, drawHintHand},
        {"ui/highlight_ring", 256, 256, drawHighlightRing},
        {"ui/pointer_right", 128, 128, [](Canvas& c) { drawPointer(c, false); }},
        {"ui/pointer_left", 128, 128, [](Canvas& c) { drawPointer(c, true); }},
        {"ui/star_on", 128, 128,
         [](Canvas& c) {
             // The centre is 2 pixels below the middle because a five-pointed star reaches further
             // up than down: its top is at y 14 and its lower points at about 109.
             drawStar(c, {64, 66}, 52, true);
         }},
        {"ui/star_off", 128, 128,
         [](Canvas& c) {
             drawStar(c, {64, 66}, 52, false);
         }},
        {"ui/lock", 128, 128,
         [](Canvas& c) {
             // At scale 1.15 the closed lock covers about y 9 to 111 before its outline, which
             // leaves room for the outline in 128 pixels.
             drawLock(c, {64, 64}, 1.15f, false);
         }},
        {"ui/level_complete", 448, 128, drawLevelComplete},
        {"ui/mode_unlocked", 448, 128, drawModeUnlocked},
        {"ui/success_banner", 512, 96, drawSuccessBanner},
        {"ui/video_available", 480, 256, drawVideoAvailable},
        {"ui/success_pop", 480, 256, drawSuccessPop},
        {"ui/title", 512, 320, drawTitle},
        {"ui/loading_bar", 512, 64, drawLoadingBar},
        {"ui/loading_fill", 512, 64, drawLoadingFill},
    };
    // The digit is captured by value, as the lambda runs long after the loop variable is gone. The
    // same holds for the moods below, whose range of 1 to 5 is what drawFace needs.
    for (int d = 3; d >= 1; --d)
        r.push_back({"ui/countdown_" + std::to_string(d), 256, 256,
                     [d](Canvas& c) { drawCountdown(c, d); }});
    for (int mood = 1; mood <= 5; ++mood)
        r.push_back({"ui/face_" + std::to_string(mood), 128, 128,
                     [mood](Canvas& c) { drawFace(c, mood); }});
    addGarageRecipes(r);
    for (SpriteRecipe& ad : adRecipes()) r.push_back(std::move(ad));
    // The returned vector lives until its loop ends, so its recipes can be moved out instead of
    // copied.
    for (SpriteRecipe& sprite : levelSelectRecipes()) r.push_back(std::move(sprite));
    for (SpriteRecipe& menu : menuRecipes()) r.push_back(std::move(menu));
    return r;
}

}  // namespace

// Built on the first call and kept for the rest of the run. C++ makes the initialisation of a
// local static happen once even if threads arrive together, and the vector is const, so references
// and pointers into it stay valid.
const std::vector<SpriteRecipe>& SpriteCatalog::recipes() {
    static const std::vector<SpriteRecipe> all = buildRecipes();
    return all;
}

// Compares the exact name from the front of the list and returns null when nothing matches, so
// callers must check. The pointer refers to the shared table and must not be deleted.
const SpriteRecipe* SpriteCatalog::find(std::string_view name) {
    for (const auto& r : recipes())
        if (r.name == name) return &r;
    return nullptr;
}

// Makes a new canvas for each call, so renders do not affect one another. A recipe with an empty
// draw function gives back the canvas as constructed.
Canvas SpriteCatalog::render(const SpriteRecipe& recipe) {
    Canvas canvas(recipe.width, recipe.height);
    if (recipe.draw) recipe.draw(canvas);
    return canvas;
}

}  // namespace tools::sprites
