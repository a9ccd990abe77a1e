#pragma once

namespace game {

// The garage scene's components: the vehicles, the money balance and the colour screen.
void registerGarageComponents();

}  // namespace game
