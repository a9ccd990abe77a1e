/*
 * Loads animation JSON from the data folder, refusing bad names, unreadable files, invalid JSON
 * and deep nesting, each with its own message.
 */
#include "AnimationSource.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace platform {

bool isFiniteNumber(const Json& j) {
    return j.is_number() && std::isfinite(static_cast<float>(j.get<double>()));
}

bool readAnimationFile(const std::filesystem::path& dataRoot, std::string_view name, Json& out,
                       std::string& error) {
    std::string file(name);
    if (file.empty() || !codec::isValidAssetName(file)) {
        error = "\"" + file + "\" is not a file name under animations/";
        return false;
    }
    // "blink" and "blink.json" therefore open the same file.
    if (!file.ends_with(".json")) file += ".json";
    std::ifstream in(dataRoot / "animations" / file, std::ios::binary);
    if (!in) {
        error = "animations/" + file + " cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Bounded nesting, as for scene files: a hostile file cannot exhaust the stack.
    struct TooDeep {};
    Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
        // Returning false would only discard the value and let parsing go on. The exception stops
        // it at once, and a type of its own keeps it apart from a syntax error.
        if (depth > 256) throw TooDeep{};
        return true;
    };
    try {
        out = Json::parse(text.str(), limit);
        return true;
    } catch (const Json::parse_error&) {
        error = "animations/" + file + " is not valid JSON";
    } catch (const TooDeep&) {
        error = "animations/" + file + " nests too deep";
    }
    return false;
}

}  // namespace platform
