// Level descriptions and zone generation: the input is a level description (data/levels/). Each
// level it describes is expanded into its zone, and what the generator makes must load as a
// scene without a single issue: a description the parser lets through never breaks a load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"
#include "game/registry.h"
#include "platform/runtime/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::registerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto description = game::LevelDescription::parse(
        "fuzzed.json", std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!description) return 0;
    platform::Json zones = platform::Json::array();
    for (std::size_t level = 0; level < description->levels.size(); ++level)
        zones.push_back(game::generateLevelZone(*description, level, "", ""));
    const auto scene =
        platform::SceneFile::parse("zones.json", platform::Json{{"objects", zones}}.dump());
    if (!scene.ok()) {
        std::fprintf(stderr, "the generated zones do not load:\n%s", scene.report().c_str());
        std::abort();
    }
    return 0;
}
