#pragma once

namespace game::state {

// Switches for whoever builds and tests the game, set by the app from the command line or
// data/settings/game.json; never stored with the player's progress.
struct DeveloperSettings {
    // The keyboard shortcuts that jump to the level list or save a level as won.
    static inline bool debugKeys = false;
};

}  // namespace game::state
