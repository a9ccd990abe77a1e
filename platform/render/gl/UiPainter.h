#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "FontAtlas.h"
#include "FrameCache.h"
#include "GlProgram.h"
#include "platform/render/RenderQueue.h"

namespace platform::render::gl {

// Draws the interface over the frame: images (sprites from <assets>/sprites/<name>.png, or a
// plain rounded panel in the image's colour where the sprite is missing), their fills, and texts;
// last the keyboard focus ring.
class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool init(const std::filesystem::path& assets);
    // One draw call per image and per text that shows glyphs, then the focus ring's.
    RenderStats draw(const std::vector<UiItem>& items, const std::optional<FocusRing>& ring,
                     glm::ivec2 pixels);

    // Baked on a worker from init on, so the first frame need not wait for it; the first text
    // to draw (or measure) does.
    const FontAtlas& font() const;
    // Takes the baked font if it is done, without waiting: for frames that draw nothing.
    void takeFontIfBaked();
    // Lets go of the sprites the last draw did not show (after a scene change).
    void dropUnusedSprites() { sprites_.dropUnusedSince(draws_); }
    size_t spriteCount() const { return sprites_.size(); }

    // The frame pixels an item (none for a text without glyphs) or the ring paints: where a
    // frame that changes only them must be drawn again.
    std::optional<ui::Rect> bounds(const UiItem& item) const;
    static ui::Rect bounds(const FocusRing& ring);

    struct Quad {
        glm::vec2 a, b, ua, ub;  // corners in frame pixels, and their texture coordinates
    };

private:
    void quadsOf(const UiItem& item, std::vector<Quad>& out) const;
    static void ringQuads(const FocusRing& ring, std::vector<Quad>& out);
    struct UiVertex {
        glm::vec2 position, uv;
    };
    struct Texture {
        GLuint id = 0;  // 0: no such sprite
        ~Texture() {
            if (id) glDeleteTextures(1, &id);
        }
    };
    GLuint sprite(const std::string& name);

    std::filesystem::path assets_;
    GlProgram program_, simple_, text_;  // fills and panels; plain sprites; text
    mutable std::future<FontAtlas> baking_;
    mutable FontAtlas font_;
    mutable GLuint fontTexture_ = 0;
    GLuint white_ = 0, vao_ = 0, vbo_ = 0;
    FrameCache<std::string, Texture> sprites_;
    uint64_t draws_ = 0;
    std::vector<UiVertex> vertices_;
};

}  // namespace platform::render::gl
