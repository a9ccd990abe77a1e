/*
 * Sets the source to the stored sound volume, then plays the clip once over it.
 */
#include "MenuSound.h"

#include "game/state/Keys.h"

namespace game {

void playAtSoundVolume(platform::audio::AudioSource* source, const platform::AssetName& clip) {
    if (!source) return;
    source->volume = state::read(state::kSoundValue);
    source->playOneShot(clip);
}

}  // namespace game
