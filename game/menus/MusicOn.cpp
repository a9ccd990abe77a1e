/*
 * Keeps one music object across scene loads, with its stored volume.
 */
#include "MusicOn.h"

#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void MusicOn::describe(platform::Schema<MusicOn>&) {}

void MusicOn::onCreate() {
    auto& rt = platform::Runtime::current();
    if (instance && instance != this) {
        rt.destroy(object());
        return;
    }
    // Until the defaults have been stored, the source keeps its own volume.
    if (state::read(state::kByDefault) == 1)
        if (auto* source = object().getComponent<platform::audio::AudioSource>())
            source->volume = state::read(state::kMusicValue);
    instance = this;
    rt.dontDestroyOnLoad(object());
}

void MusicOn::onDestroy() {
    // A removed copy must not clear the pointer to the surviving object.
    if (instance == this) instance = nullptr;
}

}  // namespace game
