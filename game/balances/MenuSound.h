#pragma once

#include "platform/audio/AudioSource.h"

namespace game {

// A menu's click or chime, once, at the player's sound volume ("SoundValue").
void playAtSoundVolume(platform::audio::AudioSource* source, const platform::AssetName& clip);

}  // namespace game
