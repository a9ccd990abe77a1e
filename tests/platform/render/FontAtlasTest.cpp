// Text layout with the game's font: placement by alignment, wrapping, unknown code points.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/render/gl/FontAtlas.h"
#include "platform/runtime/Log.h"

namespace {

using platform::render::gl::FontAtlas;
using platform::render::gl::GlyphQuad;
using platform::ui::Rect;
using platform::ui::TextAlignment;

// The font is loaded once and shared by all tests of the suite, which only lay text out with it.
class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new FontAtlas;
        ASSERT_TRUE(font->load(FontAtlas::defaultFontFile()));
    }
    static void TearDownTestSuite() { delete font; }

    // Smallest rectangle round all quads. It starts from the first quad, and at(0) throws on an
    // empty layout, so text that yields nothing fails the test.
    static Rect bounds(const std::vector<GlyphQuad>& quads) {
        Rect r{quads.at(0).min, quads.at(0).max};
        for (const GlyphQuad& q : quads) {
            r.min = glm::min(r.min, q.min);
            r.max = glm::max(r.max, q.max);
        }
        return r;
    }
    // Static because the suite-wide set-up and tear-down have no test object to work on.
    static inline FontAtlas* font = nullptr;
};

TEST_F(FontAtlasTest, AlignmentPlacesTheBlockInTheRect) {
    const Rect box{{100, 100}, {400, 300}};
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {{TextAlignment::UpperLeft, 0, 0},   {TextAlignment::UpperCenter, 1, 0},
                          {TextAlignment::MiddleRight, 2, 1}, {TextAlignment::MiddleCenter, 1, 1},
                          {TextAlignment::LowerLeft, 0, 2},   {TextAlignment::LowerRight, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        const Rect r = bounds(font->layout("Hill 42", box, 24, c.alignment));
        EXPECT_GE(r.min.x, box.min.x - 2);
        EXPECT_LE(r.max.x, box.max.x + 2);
        EXPECT_GE(r.min.y, box.min.y - 8);
        EXPECT_LE(r.max.y, box.max.y);
        const float cx = r.center().x, cy = r.center().y;
        // Expected centre of the text block, indexed by column. Left and right depend on the
        // measured width: a block 80 wide is centred at 140 on the left and 360 on the right,
        // while the middle is 250 whatever the width.
        const float expectX[] = {box.min.x + r.size().x / 2, box.center().x,
                                 box.max.x - r.size().x / 2};
        // Y grows upwards, so the upper row lies near max.y: the three centres are 286, 200 and
        // 112, each with a tolerance of 10.
        const float expectY[] = {box.max.y - 14, box.center().y, box.min.y + 12};
        EXPECT_NEAR(cx, expectX[c.column], 4);
        EXPECT_NEAR(cy, expectY[c.row], 10);
    }
}

TEST_F(FontAtlasTest, WrapsWordsAtTheRectWidthAndBreaksLines) {
    const Rect narrow{{0, 0}, {120, 400}};
    const auto wrapped = font->layout("Collect every coin before time runs out", narrow, 20,
                                      TextAlignment::UpperLeft);
    EXPECT_LE(bounds(wrapped).max.x, narrow.max.x + 1);
    const auto oneLine = font->layout("Collect", narrow, 20, TextAlignment::UpperLeft);
    // Both layouts start at the top of the same rect, so their first lines coincide. The gap
    // between their lowest edges is then the lines added by wrapping: two line heights for three
    // lines.
    EXPECT_NEAR(bounds(oneLine).min.y - bounds(wrapped).min.y, 2 * font->lineHeight(20), 1.5)
        << "seven words in 120 px take three lines";
    const auto twoLines =
        font->layout("A\nB", Rect{{0, 0}, {500, 400}}, 20, TextAlignment::UpperLeft);
    ASSERT_EQ(twoLines.size(), 2u);
    // Quads follow the text order, A before B, and the second line is lower, so the difference is
    // positive.
    EXPECT_NEAR(twoLines[0].min.y - twoLines[1].min.y, font->lineHeight(20), 1.5);
    // One quad per visible code point: spaces and breaks give none.
    EXPECT_EQ(font->layout(" a b\n c ", narrow, 20, TextAlignment::UpperLeft).size(), 3u);
}

TEST_F(FontAtlasTest, UnpackedCodePointsDrawAsQuestionMarks) {
    const Rect box{{0, 0}, {300, 100}};
    // Three bytes encode one code point, so a single quad is expected rather than one per byte.
    const auto unknown = font->layout("\xE4\xB8\xAD", box, 20, TextAlignment::UpperLeft);  // U+4E2D
    const auto question = font->layout("?", box, 20, TextAlignment::UpperLeft);
    ASSERT_EQ(unknown.size(), 1u);
    // Equal texture coordinates show that the same glyph of the atlas is drawn.
    EXPECT_EQ(unknown[0].uvMin, question[0].uvMin);
    // The byte C3 opens a two-byte sequence that the string ends before completing; it still gives
    // one quad beside the one for the letter a.
    const auto broken = font->layout("a\xC3", box, 20, TextAlignment::UpperLeft);  // cut UTF-8
    EXPECT_EQ(broken.size(), 2u);
    EXPECT_TRUE(font->layout("", box, 20, TextAlignment::UpperLeft).empty());
}

TEST(FontAtlasLoad, AMissingFontIsOneErrorAndNoText) {
    // The capture must be in place before load() so that it sees the message.
    platform::LogCapture log;
    FontAtlas f;
    EXPECT_FALSE(f.load("/no/such/font.ttf"));
    EXPECT_EQ(log.countContaining("/no/such/font.ttf"), 1u);
    // A font that failed to load can still be asked for a layout and gives no quads.
    EXPECT_TRUE(f.layout("hi", Rect{{0, 0}, {100, 100}}, 20, TextAlignment::UpperLeft).empty());
}

}  // namespace
