#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"

namespace game {

// Every clip the game plays, made by the synthesiser and named as the game plays them. Plain
// samples: the app makes them on a worker while the window opens.
std::vector<platform::audio::AudioClip> makeGameSounds();

}  // namespace game
