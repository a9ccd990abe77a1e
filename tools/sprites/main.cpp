// make-sprites: draws every interface sprite into <out>/<name>.png. Same bytes on every run,
// so regenerating data/sprites shows up in a diff only when the art changed.
#include <string>

#include <CLI/CLI.hpp>

#include "SpriteCatalog.h"
#include "SpriteWriter.h"
#include "platform/runtime/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the interface sprites as PNG files"};
    std::string out;
    std::string sheet;
    app.add_option("out", out, "Folder to write the sprites into (e.g. data/sprites)")->required();
    app.add_option("--sheet", sheet, "Also write a contact sheet of every sprite to this file");
    CLI11_PARSE(app, argc, argv);

    using tools::sprites::SpriteWriter;
    bool ok = SpriteWriter::writeAll(out);
    if (!sheet.empty()) ok = SpriteWriter::writePng(SpriteWriter::contactSheet(), sheet) && ok;
    if (ok)
        platform::Log::info(
            "make-sprites: " + std::to_string(tools::sprites::SpriteCatalog::recipes().size()) +
            " sprite(s) written to " + out);
    return ok ? 0 : 1;
}
