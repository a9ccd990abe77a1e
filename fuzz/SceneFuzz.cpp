// The scene loader and the first frames: the input is a scene file, loaded through the scene
// manager with the game's component registry and run for three frames headless.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Harness.h"
#include "game/state/Keys.h"

namespace {
// One game for the whole run: starting a game costs more than most inputs.
std::unique_ptr<app::ScratchGame> scratch;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = fuzz::newGame("fuzz-scene");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Runtime& runtime = (*scratch)->runtime();
    runtime.scenes().addSceneText("Fuzzed", std::string(reinterpret_cast<const char*>(data), size));
    if (runtime.scenes().loadNow("Fuzzed"))
        for (int frame = 0; frame < 3; ++frame) (*scratch)->step();
    // Nothing of one input may meet the next: its objects, survivors of loads included, and
    // whatever it stored.
    runtime.unloadAll();
    game::state::deleteAll();
    return 0;
}
