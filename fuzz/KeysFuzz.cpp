// Stored values and every scene: the input sets store keys, one a line in the words of the
// script's `store set` ("selected_Mode int 7", "SoundOn string \"on\""), and each scene in
// data/scenes then starts on those values, on a new player's headless game, and runs a few
// frames. Each scene starts on exactly the input's values, whatever the scene before stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"
#include "app/AutomationScript.h"
#include "game/state/Keys.h"

namespace {

const std::vector<std::string>& scenes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& entry : std::filesystem::directory_iterator(DUNECREST_DATA_DIR "/scenes"))
            if (entry.path().extension() == ".json") n.push_back(entry.path().stem().string());
        std::sort(n.begin(), n.end());
        return n;
    }();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> values = fuzz::lines(data, size);
    const auto game = fuzz::newGame("fuzz-keys");
    // The script's own log keeps its lines off stderr.
    platform::LogCapture log;
    app::AutomationScript script(**game, log);
    for (const std::string& scene : scenes()) {
        game::state::deleteAll();
        for (const auto& v : values) {
            std::string out;
            script.runLine("store set " + v, out);
        }
        if ((*game)->runtime().scenes().loadNow(scene))
            for (int frame = 0; frame < 5; ++frame) (*game)->step();
    }
    return 0;
}
