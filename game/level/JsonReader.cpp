/*
 * Builds the paths and numbers used in JsonReader's messages and loads whole files as bytes,
 * unconverted.
 */
#include "JsonReader.h"

#include <fstream>
#include <sstream>

namespace game {

std::string JsonReader::join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// Uses the stream's default six significant digits: 0.3 gives "0.3", where std::to_string would
// give "0.300000".
std::string JsonReader::number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::optional<std::string> JsonReader::readFile(const std::filesystem::path& path,
                                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace game
