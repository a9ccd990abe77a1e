/*
 * Paints interface items and a focus ring over the frame, in pixel coordinates with y up. init
 * builds the shader programs, a white texture and the vertex layout, and starts the font bake on a
 * worker. draw then works in two passes: the first turns items into quads in one vertex list and
 * fetches their sprites, the second uploads the list and issues the draws in item order. bounds
 * uses the same quad builders as draw, so the area it reports matches what is painted. The GL
 * work, including the font upload in font(), needs the context current on the calling thread.
 */
#include "UiPainter.h"

#include <stb_image.h>

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"
#include "uploadTexture.h"

namespace platform::render::gl {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Fills and rounded panels are cut per pixel, so one quad serves any fill amount.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec2 uRectMin;
uniform vec2 uRectSize;
uniform float uRadius;    // > 0: a plain rounded panel
uniform int uFill;        // -1 none, 0 horizontal, 1 vertical, 2..4 radial 90, 180, 360
uniform float uAmount;
uniform int uOrigin;
uniform int uClockwise;
const float PI = 3.14159265;

float clockwiseAngle(vec2 from, vec2 to) {
    float a = -atan(from.x * to.y - from.y * to.x, dot(from, to));
    return a < 0.0 ? a + 2.0 * PI : a;
}

bool filled(vec2 px) {
    if (uFill < 0 || uAmount >= 1.0) return true;
    if (uAmount <= 0.0) return false;
    vec2 p = px / uRectSize;
    if (uFill == 0) return uOrigin == 1 ? p.x >= 1.0 - uAmount : p.x <= uAmount;
    if (uFill == 1) return uOrigin == 1 ? p.y >= 1.0 - uAmount : p.y <= uAmount;
    vec2 c, s;
    float range;
    int o = uOrigin & 3;
    if (uFill == 4) {
        range = 2.0 * PI;
        c = vec2(0.5);
        s = o == 0 ? vec2(0, -1) : o == 1 ? vec2(1, 0) : o == 2 ? vec2(0, 1) : vec2(-1, 0);
    } else if (uFill == 3) {
        range = PI;
        c = o == 0 ? vec2(0.5, 0) : o == 1 ? vec2(1, 0.5) : o == 2 ? vec2(0.5, 1) : vec2(0, 0.5);
        s = o == 0 ? vec2(-1, 0) : o == 1 ? vec2(0, 1) : o == 2 ? vec2(1, 0) : vec2(0, -1);
        if (uClockwise == 0) s = -s;
    } else {
        range = 0.5 * PI;
        c = o == 0 ? vec2(0, 0) : o == 1 ? vec2(0, 1) : o == 2 ? vec2(1, 1) : vec2(1, 0);
        s = o == 0 ? vec2(0, 1) : o == 1 ? vec2(1, 0) : o == 2 ? vec2(0, -1) : vec2(-1, 0);
        if (uClockwise == 0) s = vec2(s.y, -s.x);
    }
    vec2 d = px - c * uRectSize;
    float a = uClockwise == 1 ? clockwiseAngle(s, d) : clockwiseAngle(d, s);
    return a <= uAmount * range;
}

void main() {
    vec2 px = gl_FragCoord.xy - uRectMin;
    if (!filled(px)) discard;
    vec4 c = uColor * texture(uTex, vUv);
    if (uRadius > 0.0) {
        vec2 halfSize = uRectSize * 0.5;
        vec2 q = abs(px - halfSize) - (halfSize - vec2(uRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        float border = max(1.5, uRadius * 0.18);
        c.rgb *= (0.9 + 0.14 * (px.y / uRectSize.y)) * (d > -border ? 0.78 : 1.0);
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Most images are a plain sprite or rectangle: the software rasteriser runs this far faster.
const char* kSimpleFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
void main() {
    fragColor = uColor * texture(uTex, vUv);
}
)";

// A soft dark rim round light text keeps it readable on snow and sand alike. Round dark text
// the same rim reads as a blurred double, so dark text is drawn without one (uRim 0).
const char* kTextFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec2 uTexel;
uniform float uRim;
void main() {
    float c = texture(uTex, vUv).r;
    float rim = 0.0;
    if (uRim > 0.0) {
        vec2 t = uTexel * 2.0;
        rim = max(max(texture(uTex, vUv + vec2(t.x, 0)).r, texture(uTex, vUv - vec2(t.x, 0)).r),
                  max(texture(uTex, vUv + vec2(0, t.y)).r, texture(uTex, vUv - vec2(0, t.y)).r));
    }
    vec3 rgb = mix(uColor.rgb * 0.18, uColor.rgb, clamp(c * 1.6, 0.0, 1.0));
    fragColor = vec4(rgb, uColor.a * max(c, rim * uRim));
}
)";

// Light text gets the rim (see kTextFragment).
bool rimmed(const Color& c) {
    // Weighs the channels by perceived brightness: pure red gives 0.299 and goes without a rim,
    // pure green gives 0.587 and gets one.
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f;
}

// The enum's number goes straight into the shader's uFill, so its order must stay horizontal,
// vertical, radial 90, 180, 360; -1 means no cut.
int fillMethod(const ui::Image& image) {
    if (image.imageType != ui::ImageType::Filled) return -1;
    return static_cast<int>(image.fillMethod);
}

}  // namespace

// Needs the GL context still current. If the font is still baking, destroying baking_ waits for
// the worker, as futures from std::async do.
UiPainter::~UiPainter() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPainter::init(const std::filesystem::path& assets) {
    assets_ = assets;
    if (!program_.build("interface", kVertex, kFragment) ||
        !simple_.build("interface sprite", kVertex, kSimpleFragment) ||
        !text_.build("interface text", kVertex, kTextFragment))
        return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = uploadTexture(1, 1, 4, white, {GL_LINEAR});
    // The worker fills only its own FontAtlas. The upload is left to font(), because the GL
    // context is not current on the worker's thread.
    baking_ = std::async(std::launch::async, [] {
        FontAtlas baked;
        baked.load(FontAtlas::defaultFontFile());
        return baked;
    });
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(sizeof(glm::vec2)));
    return true;
}

// get() blocks until the worker is done and leaves the future invalid, so the take and the upload
// happen once; later calls just return font_. If the bake failed, fontTexture_ stays 0 and quadsOf
// gives texts no quads.
const FontAtlas& UiPainter::font() const {
    if (baking_.valid()) {
        font_ = baking_.get();
        if (font_.loaded())
            fontTexture_ = uploadTexture(FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 1,
                                         font_.bitmap().data());
    }
    return font_;
}

// A zero wait only polls. valid() is asked first, because waiting on a future whose result was
// already taken is undefined.
void UiPainter::takeFontIfBaked() {
    if (baking_.valid() && baking_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        font();
}

// Gives the texture's GL name, or 0 when the picture is missing or unreadable, which draw turns
// into a rounded panel. The lookup passes draws_, the number of the current draw, and
// dropUnusedSprites later hands over the same counter.
GLuint UiPainter::sprite(const std::string& name) {
    auto read = [&] {
        auto t = std::make_unique<Texture>();
        const std::filesystem::path file = assets_ / "sprites" / (name + ".png");
        int w = 0, h = 0, n = 0;
        if (unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4)) {
            t->id = uploadTexture(w, h, 4, pixels);
            stbi_image_free(pixels);
        } else if (std::error_code ec; !std::filesystem::exists(file, ec)) {
            Log::info(file.string() + ": no such sprite; drawing a plain panel in its place");
        } else {
            // There, but not a picture: a damaged asset is an error, not a missing one.
            Log::error(file.string() + ": cannot be read as a PNG (" + stbi_failure_reason() +
                       "); drawing a plain panel in its place");
        }
        return t;
    };
    return sprites_.get(name, draws_, read).id;
}

// Appends to out without clearing it: one quad for each glyph the layout yields, or a single quad
// over the rectangle for any other graphic. Text gives none while there is no font texture.
void UiPainter::quadsOf(const UiItem& item, std::vector<Quad>& out) const {
    if (const auto* text = dynamic_cast<const ui::Text*>(item.graphic)) {
        const FontAtlas& atlas = font();
        if (!fontTexture_) return;
        const float size = atlas.fittedSize(text->text, item.rect,
                                            static_cast<float>(text->fontSize) * item.unitPixels,
                                            ui::UiSettings::textScale(), text->alignment);
        // Each glyph grows by its rim: the atlas padding leaves room round every glyph.
        const bool rim = rimmed(item.color);
        // The text shader looks 2 texels away for the rim, so each quad must reach 2 texels
        // further on every side. On screen a texel is size / kBakePixels pixels: text at twice the
        // bake size grows by 4. In the atlas v runs down while y runs up here, hence the opposite
        // signs for v below.
        const float texel = rim ? 1.0f / static_cast<float>(FontAtlas::kAtlasSize) : 0.0f;
        const float grow = rim ? 2.0f * size / FontAtlas::kBakePixels : 0.0f;
        for (const GlyphQuad& g : atlas.layout(text->text, item.rect, size, text->alignment))
            out.push_back({g.min - grow, g.max + grow, g.uvMin + glm::vec2(-2 * texel, 2 * texel),
                           g.uvMax + glm::vec2(2 * texel, -2 * texel)});
    } else {
        // Sprites are stored top row first.
        out.push_back({item.rect.min, item.rect.max, {0, 1}, {1, 0}});
    }
}

// A bright frame just outside the widget, a dark one round that, four quads each.
void UiPainter::ringQuads(const FocusRing& ring, std::vector<Quad>& out) {
    // At unitPixels 1 the bright frame covers 3 to 6 pixels outside the widget and the dark one 6
    // to 8. The minimums keep both visible when units are small: at 0.5 they are 2 and 1 pixels
    // wide.
    const float u = std::max(ring.unitPixels, 0.5f);
    const float gap = 3 * u, bright = std::max(3 * u, 2.0f), dark = std::max(2 * u, 1.0f);
    // inset is how far the outer edge lies from the widget; width reaches inwards from there. The
    // side quads stop where the lower and upper ones begin, because an overlap would show as
    // darker corners in the translucent dark frame.
    auto frame = [&](float inset, float width) {
        const glm::vec2 a = ring.rect.min - inset, b = ring.rect.max + inset;
        const glm::vec2 ia = a + width, ib = b - width;
        out.push_back({a, {b.x, ia.y}, {0, 0}, {1, 1}});
        out.push_back({{a.x, ib.y}, b, {0, 0}, {1, 1}});
        out.push_back({{a.x, ia.y}, {ia.x, ib.y}, {0, 0}, {1, 1}});
        out.push_back({{ib.x, ia.y}, {b.x, ib.y}, {0, 0}, {1, 1}});
    };
    frame(gap + bright, bright);
    frame(gap + bright + dark, dark);
}

namespace {

std::optional<ui::Rect> around(const std::vector<UiPainter::Quad>& quads) {
    if (quads.empty()) return std::nullopt;
    ui::Rect r{glm::vec2(std::numeric_limits<float>::max()),
               glm::vec2(std::numeric_limits<float>::lowest())};
    for (const auto& q : quads) {
        r.min = glm::min(r.min, glm::min(q.a, q.b));
        r.max = glm::max(r.max, glm::max(q.a, q.b));
    }
    return r;
}

}  // namespace

std::optional<ui::Rect> UiPainter::bounds(const UiItem& item) const {
    std::vector<Quad> quads;
    quadsOf(item, quads);
    return around(quads);
}

ui::Rect UiPainter::bounds(const FocusRing& ring) {
    std::vector<Quad> quads;
    ringQuads(ring, quads);
    // ringQuads adds eight quads whatever the ring, so there is a value to dereference.
    return *around(quads);
}

RenderStats UiPainter::draw(const std::vector<UiItem>& items, const std::optional<FocusRing>& ring,
                            glm::ivec2 pixels) {
    RenderStats stats;
    // Counted before the early return, so a draw with nothing to show also moves the mark that
    // dropUnusedSprites goes by.
    ++draws_;
    if ((items.empty() && !ring) || !program_.valid()) return stats;

    struct Batch {
        const UiItem* item;
        GLint first;
        GLsizei count;
        GLuint texture;
        bool text;
        bool rim = false;
    };
    std::vector<Batch> batches;
    vertices_.clear();
    std::vector<Quad> quads;
    auto add = [&] {
        for (const Quad& q : quads)
            vertices_.insert(vertices_.end(), {{q.a, q.ua},
                                               {{q.b.x, q.a.y}, {q.ub.x, q.ua.y}},
                                               {q.b, q.ub},
                                               {q.a, q.ua},
                                               {q.b, q.ub},
                                               {{q.a.x, q.b.y}, {q.ua.x, q.ub.y}}});
        quads.clear();
    };
    // Sprites and the font are loaded in this pass, before the texture and blend state is set up
    // below. fontTexture_ is read after quadsOf, which may only just have uploaded it.
    for (const UiItem& item : items) {
        const auto first = static_cast<GLint>(vertices_.size());
        quadsOf(item, quads);
        add();
        const auto count = static_cast<GLsizei>(vertices_.size()) - first;
        if (dynamic_cast<const ui::Text*>(item.graphic)) {
            if (count)
                batches.push_back({&item, first, count, fontTexture_, true, rimmed(item.color)});
        } else {
            const auto* image = dynamic_cast<const ui::Image*>(item.graphic);
            const GLuint t = image && !image->sprite.empty() ? sprite(image->sprite.name) : 0;
            batches.push_back({&item, first, count, t, false});
        }
    }
    const auto ringFirst = static_cast<GLint>(vertices_.size());
    if (ring) {
        ringQuads(*ring, quads);
        add();
    }
    if (batches.empty() && !ring) return stats;

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // y = 0 is the bottom, as in gl_FragCoord, from which the panel shader subtracts uRectMin. The
    // two agree only if the caller's viewport starts at 0, 0 and has the size in pixels.
    const glm::mat4 projection =
        glm::ortho(0.0f, static_cast<float>(pixels.x), 0.0f, static_cast<float>(pixels.y));
    const float texel = 1.0f / static_cast<float>(FontAtlas::kAtlasSize);
    for (GlProgram* p : {&program_, &simple_, &text_}) {
        p->use();
        glUniformMatrix4fv(p->uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
        glUniform1i(p->uniform("uTex"), 0);
    }
    // glUniform writes to the program in use, and text_ is the last one the loop above made
    // current.
    glUniform2f(text_.uniform("uTexel"), texel, texel);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
    // 1, where GL_SRC_ALPHA for alpha as well would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GlProgram* current = nullptr;
    // The order of the items is kept rather than grouped by program or texture: with depth testing
    // off, later items cover earlier ones.
    for (const Batch& b : batches) {
        const UiItem& item = *b.item;
        const Color& c = item.color;
        // At least 1 pixel each way, since the shader divides by uRectSize.
        const glm::vec2 size = glm::max(item.rect.size(), glm::vec2(1.0f));
        // 0 means no panel. A missing sprite of 200 by 16 pixels at unitPixels 1 gets min(12, 8) =
        // 8, so the corners never take more than half the shorter side.
        float radius = 0;
        int fill = -1;
        const auto* image = b.text ? nullptr : dynamic_cast<const ui::Image*>(item.graphic);
        if (image) {
            fill = fillMethod(*image);
            // A full fill cuts nothing away, so it can use the cheaper simple_ program.
            if (image->imageType == ui::ImageType::Filled && image->fillAmount >= 1.0f) fill = -1;
            // A named sprite that is not there: a panel rather than a hole. No sprite at all is a
            // plain rectangle (backdrops, fades).
            if (b.texture == 0 && !image->sprite.empty())
                radius = std::min(12.0f * item.unitPixels, 0.5f * std::min(size.x, size.y));
        }
        // program_ is chosen only when fill or radius was set, and only an image sets them; that
        // is why image is dereferenced below without a check.
        GlProgram& p = b.text ? text_ : (fill < 0 && radius == 0) ? simple_ : program_;
        if (&p != current) p.use();
        current = &p;
        glUniform4f(p.uniform("uColor"), c.r, c.g, c.b, c.a);
        if (b.text) glUniform1f(p.uniform("uRim"), b.rim ? 0.55f : 0.0f);
        if (&p == &program_) {
            glUniform2f(p.uniform("uRectMin"), item.rect.min.x, item.rect.min.y);
            glUniform2f(p.uniform("uRectSize"), size.x, size.y);
            glUniform1f(p.uniform("uAmount"), std::clamp(image->fillAmount, 0.0f, 1.0f));
            glUniform1i(p.uniform("uOrigin"), image->fillOrigin);
            glUniform1i(p.uniform("uClockwise"), image->fillClockwise ? 1 : 0);
            glUniform1i(p.uniform("uFill"), fill);
            glUniform1f(p.uniform("uRadius"), radius);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white_);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
        stats.triangles += static_cast<uint64_t>(b.count / 3);
    }
    if (ring) {
        // The last batch may have left another program in use.
        simple_.use();
        glBindTexture(GL_TEXTURE_2D, white_);
        const Color colors[] = {{1.0f, 0.82f, 0.18f, 1.0f}, {0.08f, 0.06f, 0.04f, 0.85f}};
        for (int i = 0; i < 2; ++i) {
            // ringQuads puts the bright frame first, 4 quads of 6 vertices, so the dark one starts
            // 24 vertices later.
            glUniform4f(simple_.uniform("uColor"), colors[i].r, colors[i].g, colors[i].b,
                        colors[i].a);
            glDrawArrays(GL_TRIANGLES, ringFirst + 24 * i, 24);
        }
        // The cost comes from a constant and is not counted here, so a change to the loop above (2
        // draws of 8 triangles each) must be carried over to it by hand.
        stats.drawCalls += FocusRing::kCost.drawCalls;
        stats.triangles += FocusRing::kCost.triangles;
    }
    // Only blending is switched off again; depth testing and face culling stay disabled, for the
    // caller to set.
    glDisable(GL_BLEND);
    return stats;
}

}  // namespace platform::render::gl
