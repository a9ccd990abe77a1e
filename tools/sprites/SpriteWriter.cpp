/*
 * Renders catalogue sprites and saves them as PNG files, or lays them out as thumbnails on one
 * canvas. Both paths take recipes in catalogue order and render each one afresh, so neither
 * depends on the other having run. The sheet is only returned as a canvas; saving it takes a
 * separate writePng call.
 */
#include "SpriteWriter.h"

#include <algorithm>
#include <string>
#include <system_error>

#include <stb_image_write.h>

#include "SpriteCatalog.h"
#include "platform/runtime/Log.h"

namespace tools::sprites {

namespace {

constexpr int kCell = 200;
constexpr int kPad = 12;
constexpr int kColumns = 6;

}  // namespace

bool SpriteWriter::writePng(const Canvas& canvas, const std::filesystem::path& file) {
    std::error_code ec;
    // A bare file name has no parent folder to make, so ec stays clear and the write goes ahead.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        platform::Log::error(file.parent_path().string() + ": cannot make folder: " + ec.message());
        return false;
    }
    auto bytes = canvas.toRgba8();
    // Rows are tightly packed at four bytes per pixel, hence the stride of width * 4; stb returns
    // 0 on failure.
    if (canvas.width() == 0 || canvas.height() == 0 ||
        stbi_write_png(file.c_str(), canvas.width(), canvas.height(), 4, bytes.data(),
                       canvas.width() * 4) == 0) {
        platform::Log::error(file.string() + ": cannot write PNG");
        return false;
    }
    return true;
}

bool SpriteWriter::writeAll(const std::filesystem::path& dir) {
    // A bad target fails before any drawing, with one line rather than one per sprite.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        platform::Log::error(dir.string() + ": cannot make folder: " + ec.message());
        return false;
    }
    bool ok = true;
    // writePng stands left of && so that one failure doesn't stop the remaining sprites from being
    // written.
    for (const auto& recipe : SpriteCatalog::recipes())
        ok = writePng(SpriteCatalog::render(recipe), dir / (recipe.name + ".png")) && ok;
    return ok;
}

Canvas SpriteWriter::contactSheet() {
    const auto& recipes = SpriteCatalog::recipes();
    int count = static_cast<int>(recipes.size());
    // Rounds up so a partly filled last row gets space: 13 sprites give 18 / 6 = 3 rows.
    int rows = (count + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * kCell, rows * kCell);
    for (int i = 0; i < count; ++i) {
        int x = (i % kColumns) * kCell, y = (i / kColumns) * kCell;
        // Light top half, dark bottom half: tintable white art shows on one, dark art on the other.
        glm::vec2 mid(static_cast<float>(x) + kCell / 2.0f, static_cast<float>(y) + kCell / 2.0f);
        sheet.fill(Shape::roundedBox(mid, glm::vec2(kCell / 2.0f - 2), 0),
                   Rgba(0.55f, 0.62f, 0.68f, 1.0f));
        sheet.fill(Shape::roundedBox(mid + glm::vec2(0, kCell / 4.0f),
                                     glm::vec2(kCell / 2.0f - 2, kCell / 4.0f - 2), 0),
                   Rgba(0.2f, 0.14f, 0.1f, 1.0f));
        Canvas art = SpriteCatalog::render(recipes[static_cast<size_t>(i)]);
        int room = kCell - 2 * kPad;
        // Capped at 1, so small art is never enlarged; 352x88 art scales by 0.5 to 176x44.
        float scale = std::min(1.0f, std::min(static_cast<float>(room) / art.width(),
                                              static_cast<float>(room) / art.height()));
        // Very thin art could truncate to zero pixels, so each side keeps at least one.
        int w = std::max(1, static_cast<int>(static_cast<float>(art.width()) * scale));
        int h = std::max(1, static_cast<int>(static_cast<float>(art.height()) * scale));
        sheet.place(art.resized(w, h), x + (kCell - w) / 2, y + (kCell - h) / 2);
    }
    return sheet;
}

}  // namespace tools::sprites
