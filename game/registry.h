#pragma once

namespace game {

// Registers every component a scene file may name: the platform's and the game's.
void registerComponents();

}  // namespace game
