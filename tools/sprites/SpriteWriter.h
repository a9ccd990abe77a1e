#pragma once

#include <filesystem>

#include "Canvas.h"

namespace tools::sprites {

// Turns the catalogue into PNG files. Failures are logged with the file and return false.
class SpriteWriter {
public:
    // Writes <dir>/<name>.png for every sprite, making folders as needed.
    static bool writeAll(const std::filesystem::path& dir);
    static bool writePng(const Canvas& canvas, const std::filesystem::path& file);
    // Every sprite as a thumbnail in catalogue order, on a light-over-dark backdrop so that
    // white tintable art and dark art both show.
    static Canvas contactSheet();
};

}  // namespace tools::sprites
