// Every settings file the game reads, from the same input: the simulated ad network (ads.json),
// the ad units and links (ad_units.json, links.json), game.json, the materials and the vehicles.
// Each reader finds the input under its own file name in a folder of this process, and each of
// its lines is also given to the ad settings as `--ads KEY=VALUE` would give it.
//
// Whatever the ad settings then hold must read back as text that sets it again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Harness.h"
#include "app/GameApp.h"
#include "game/ads/AdManagement.h"
#include "game/level/VehicleHandling.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/render/MaterialLibrary.h"

namespace {

namespace fs = std::filesystem;

// The input under every settings file's name.
const fs::path& folder() {
    static const fuzz::ScratchFolder dir("dunecrest-fuzz-settings");
    static const bool linked = [] {
        for (const char* name : {"ads.json", "ad_units.json", "links.json", "game.json",
                                 "materials.json", "vehicles.json"})
            fs::create_symlink("input", dir.path() / name);
        return true;
    }();
    (void)linked;
    return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    std::ofstream(dir / "input", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto ads = platform::ads::AdNetworkSettings::load(dir / "ads.json");
    for (const std::string& line : fuzz::lines(data, size)) (void)ads.apply(line);
    for (std::string_view key : platform::ads::AdNetworkSettings::keys()) {
        const auto text = ads.get(key);
        const auto refused = text ? ads.set(key, *text) : std::optional<std::string>("no value");
        if (refused) {
            std::fprintf(stderr, "ad setting %.*s does not read back: %s\n",
                         static_cast<int>(key.size()), key.data(), refused->c_str());
            std::abort();
        }
    }

    game::AdManagement::settingsFolder = dir;
    game::AdManagement().readSettings();
    app::GameSettings::read(dir / "game.json");
    platform::render::MaterialLibrary::load(dir / "materials.json");
    std::string error;
    (void)game::VehicleHandling::load(dir / "vehicles.json", error);
    return 0;
}
