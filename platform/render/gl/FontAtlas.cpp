/*
 * Bakes a font's glyphs into a single-channel bitmap and turns UTF-8 text into positioned quads
 * that point into it. Loading must succeed before text gives any quads; it stores the metrics and
 * glyph boxes at one bake size, and later calls scale them by the wanted pixel size. Layout
 * decodes, wraps and aligns the text, and the size fitting runs that same layout repeatedly to see
 * how far the ink spills. Screen coordinates grow upwards while the baked offsets grow downwards,
 * so layout flips them.
 */
#include "FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/runtime/Log.h"

namespace platform::render::gl {

namespace {

// Broken input never fails: a bad byte becomes '?' and decoding resumes at the next byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow: 0xC3 >> 5 is 6, so one. A stray
        // continuation byte matches nothing and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the string, so the loop below can read its
        // bytes without passing the end.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F, 0x0F or 0x07 for one, two or three more bytes. E2
        // 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : U'?');
        i += static_cast<size_t>(ok ? extra + 1 : 1);
    }
    return out;
}

// Symbols beyond Latin-1 that interface texts use.
constexpr std::array<int, 20> kSymbols = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                          0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605,
                                          0x2606, 0x25B6, 0x25C0, 0x2713, 0x2715, 0x221E};

}  // namespace

std::filesystem::path FontAtlas::defaultFontFile() {
    std::string found;
    // The format prints the path without a newline, so the output can serve as a file name as it
    // is. Without fc-match the output stays empty and the fixed path is returned, whether or not
    // it exists.
    if (FILE* p = popen("fc-match -f '%{file}' DejaVuSans 2>/dev/null", "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) found.append(buf, n);
        pclose(p);
    }
    std::error_code ec;
    if (!found.empty() && std::filesystem::exists(found, ec)) return found;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool FontAtlas::load(const std::filesystem::path& ttf) {
    // Cleared first, and bitmap_ is filled only at the very end, so a failed load leaves loaded()
    // false.
    bitmap_.clear();
    glyphs_.clear();
    std::ifstream in(ttf, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test has to come first, since the other calls read from the data.
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::error(ttf.string() + ": cannot read the font; texts are not drawn");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // At this scale ascent minus descent equals kBakePixels. The descent is negative, as it lies
    // below the baseline.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    lineGap_ = static_cast<float>(gap) * scale;

    // A code point's index here is also its index in packed, which the loop that fills glyphs_
    // relies on. The control codes 127 to 159 are left out.
    std::vector<int> points;
    for (int c = 32; c < 127; ++c) points.push_back(c);
    for (int c = 160; c < 256; ++c) points.push_back(c);
    points.insert(points.end(), kSymbols.begin(), kSymbols.end());
    std::vector<stbtt_packedchar> packed(points.size());
    stbtt_pack_range range{};
    range.font_size = kBakePixels;
    // The range holds bare pointers into both vectors, so neither may be resized before packing
    // ends.
    range.array_of_unicode_codepoints = points.data();
    range.num_chars = static_cast<int>(points.size());
    range.chardata_for_range = packed.data();

    std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pc;
    // The padding keeps neighbours apart in the smaller mip levels.
    if (!stbtt_PackBegin(&pc, pixels.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr)) {
        Log::error(ttf.string() + ": cannot bake the font; texts are not drawn");
        return false;
    }
    const int ok = stbtt_PackFontRanges(&pc, data.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    // Not fatal: the glyphs that found room still draw.
    if (!ok) Log::warning(ttf.string() + ": some glyphs did not fit the font atlas");
    for (size_t i = 0; i < points.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // An empty box marks a glyph without a place in the atlas; leaving it out lets glyph()
        // fall back to '?'. The space stays in for its advance.
        if (p.x1 == 0 && p.y1 == 0 && points[i] != 32) continue;
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // x and y start at 0 for every glyph, so the quad comes out relative to the pen. The final
        // 0 turns off rounding to whole pixels, which would be wrong once scaled.
        stbtt_GetPackedQuad(packed.data(), kAtlasSize, kAtlasSize, static_cast<int>(i), &x, &y, &q,
                            0);
        glyphs_[static_cast<char32_t>(points[i])] =
            Glyph{{q.x0, q.y0}, {q.x1, q.y1}, {q.s0, q.t0}, {q.s1, q.t1}, p.xadvance};
    }
    bitmap_ = std::move(pixels);
    return true;
}

// Null only if '?' is missing as well. The pointer lasts until the next load().
const FontAtlas::Glyph* FontAtlas::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) it = glyphs_.find(U'?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

float FontAtlas::lineHeight(float pixelSize) const {
    return (ascent_ - descent_ + lineGap_) * pixelSize / kBakePixels;
}

// Sums the advances at bake size and scales once at the end; there is no kerning, here or in
// layout(), so the two agree.
float FontAtlas::width(const std::u32string& line, float pixelSize) const {
    float w = 0;
    for (char32_t c : line)
        if (const Glyph* g = glyph(c)) w += g->advance;
    return w * pixelSize / kBakePixels;
}

std::vector<GlyphQuad> FontAtlas::layout(const std::string& utf8, const ui::Rect& rect,
                                         float pixelSize, ui::TextAlignment alignment) const {
    std::vector<GlyphQuad> out;
    // Written as a negation so that a NaN size is refused too.
    if (!loaded() || !(pixelSize > 0.5f)) return out;
    const std::u32string text = decodeUtf8(utf8);
    const float maxWidth = rect.size().x;

    // Greedy word wrap inside each paragraph.
    std::vector<std::u32string> lines;
    size_t start = 0;
    // With <=, an empty text still gives one empty line, and a final '\n' gives an empty last line
    // that counts towards the block's height.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        const std::u32string para = text.substr(start, end - start);
        std::u32string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t wordEnd = para.find(U' ', i);
            if (wordEnd == std::u32string::npos) wordEnd = para.size();
            const std::u32string word = para.substr(i, wordEnd - i);
            const std::u32string candidate = line.empty() ? word : line + U' ' + word;
            // A word that is too wide by itself is not split: it gets its own line and overhangs.
            // A rect without width turns wrapping off, and half a pixel of excess is tolerated.
            if (!line.empty() && maxWidth > 0 && width(candidate, pixelSize) > maxWidth + 0.5f) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = wordEnd + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }

    // The alignment counts row by row from the top left: 5 gives column 2 and row 1, so right and
    // middle.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float s = pixelSize / kBakePixels;
    const float lh = lineHeight(pixelSize);
    // The gap below the last line is not part of the block, or centred text would sit too high.
    const float block = lh * static_cast<float>(lines.size()) - lineGap_ * s;
    float top = rect.max.y;
    if (row == 1) top = rect.center().y + block * 0.5f;
    if (row == 2) top = rect.min.y + block;
    float baseline = std::round(top - ascent_ * s);
    for (const std::u32string& line : lines) {
        const float w = width(line, pixelSize);
        float pen = rect.min.x;
        if (column == 1) pen = rect.center().x - w * 0.5f;
        if (column == 2) pen = rect.max.x - w;
        // Only the start of the line is rounded; within it the pen keeps its fractions, so the
        // spacing does not drift from width().
        pen = std::round(pen);
        for (char32_t c : line) {
            const Glyph* g = glyph(c);
            if (!g) continue;
            // Blanks move the pen without a quad. A tab is not baked, so it advances by the width
            // of '?'.
            if (c != U' ' && c != U'\t') {
                GlyphQuad q;
                // The flip swaps the corners: offsets -30 to 10 at s = 0.5 on baseline 100 give y
                // from 95 to 115. The texture's v is swapped to match, or glyphs would be upside
                // down.
                q.min = {pen + g->offset0.x * s, baseline - g->offset1.y * s};
                q.max = {pen + g->offset1.x * s, baseline - g->offset0.y * s};
                q.uvMin = {g->uv0.x, g->uv1.y};
                q.uvMax = {g->uv1.x, g->uv0.y};
                out.push_back(q);
            }
            pen += g->advance * s;
        }
        // A rounded step keeps every baseline on a whole pixel.
        baseline -= std::round(lh);
    }
    return out;
}

ui::Rect FontAtlas::inkOf(const std::vector<GlyphQuad>& glyphs) {
    if (glyphs.empty()) return {};
    // Starts from the first quad, since a default rect would drag the origin into the result.
    ui::Rect r{glyphs.front().min, glyphs.front().max};
    for (const GlyphQuad& g : glyphs) {
        r.min = glm::min(r.min, g.min);
        r.max = glm::max(r.max, g.max);
    }
    return r;
}

float FontAtlas::fittedSize(const std::string& utf8, const ui::Rect& rect, float pixelSize,
                            float scale, ui::TextAlignment alignment) const {
    // Text is never shrunk: a scale of 1 or less, or NaN, keeps the size.
    if (!(scale > 1.0f)) return pixelSize;
    // How far the ink, placed by the alignment, reaches past the rect on its worst side.
    auto overflow = [&](float size) {
        // A full layout for each size tried, because a larger size can also wrap into more lines.
        const std::vector<GlyphQuad> glyphs = layout(utf8, rect, size, alignment);
        if (glyphs.empty()) return 0.0f;
        const ui::Rect ink = inkOf(glyphs);
        return std::max({rect.min.x - ink.min.x, rect.min.y - ink.min.y, ink.max.x - rect.max.x,
                         ink.max.y - rect.max.y, 0.0f});
    };
    // A glyph's bearing may reach past the rect's edge at the text's own size already: a larger
    // size may go as far, and half a pixel more (edges are rounded to the pixel).
    const float allowed = overflow(pixelSize) + 0.5f;
    auto fits = [&](float size) { return overflow(size) <= allowed; };
    // lo fits by definition, as allowed is its own overflow plus a margin. The full scale is tried
    // first, which settles short texts at once.
    float lo = pixelSize, hi = pixelSize * scale;
    if (fits(hi)) return hi;
    // Within a pixel is close enough: the text is drawn at whole-pixel baselines anyway.
    while (hi - lo > 1.0f) {
        // lo only moves to sizes that passed, so the result has been checked. From 20 to 40 the
        // interval halves five times, down to 0.625.
        const float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace platform::render::gl
