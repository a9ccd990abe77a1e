#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::render::gl {

// One glyph placed on screen (pixels, y up) and where it sits in the atlas (0..1, top row 0).
struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

// A font baked once into a one-channel atlas, and text laid out with it. Only the packed code
// points draw (ASCII, Latin-1 and the few symbols the game's texts use); any other draws as '?'.
class FontAtlas {
public:
    static constexpr float kBakePixels = 48.0f;
    static constexpr int kAtlasSize = 1024;

    // The game's default font: what `fc-match DejaVuSans` names, else Debian's usual path.
    static std::filesystem::path defaultFontFile();

    // Bakes the font; a missing or unreadable file gets one error line naming it and false.
    bool load(const std::filesystem::path& ttf);
    bool loaded() const { return !bitmap_.empty(); }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }

    // Lines break at '\n' and between words that would overflow the rect's width; the block is
    // placed by the alignment inside the rect. Spaces give no quad.
    std::vector<GlyphQuad> layout(const std::string& utf8, const ui::Rect& rect, float pixelSize,
                                  ui::TextAlignment alignment) const;
    float lineHeight(float pixelSize) const;
    // The pixel size to draw a text of `pixelSize` at when the player asks for `scale` times it:
    // the scaled size, or the largest between the two whose ink, placed by the alignment, stays
    // inside the rect (or reaches no further past it than at `pixelSize`), never below that.
    float fittedSize(const std::string& utf8, const ui::Rect& rect, float pixelSize, float scale,
                     ui::TextAlignment alignment) const;
    // Round the ink of laid-out glyphs; an empty rect at the origin for none.
    static ui::Rect inkOf(const std::vector<GlyphQuad>& glyphs);
    float width(const std::u32string& line, float pixelSize) const;

private:
    struct Glyph {
        glm::vec2 offset0, offset1;  // quad corners from the pen, y down, at bake size
        glm::vec2 uv0, uv1;
        float advance = 0;
    };
    const Glyph* glyph(char32_t c) const;

    std::vector<uint8_t> bitmap_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at bake size
};

}  // namespace platform::render::gl
