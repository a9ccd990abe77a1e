/*
 * Reads the stored sound volume once at start; an object without an audio source is left alone.
 */
#include "SoudCheck.h"

#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void SoudCheck::describe(platform::Schema<SoudCheck>&) {}

void SoudCheck::onStart() {
    if (auto* source = object().getComponent<platform::audio::AudioSource>())
        source->volume = state::read(state::kSoundValue);
}

}  // namespace game
