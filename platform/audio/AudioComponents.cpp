/*
 * Puts AudioSource into the shared component registry under its own class name.
 */
#include "AudioComponents.h"

#include "AudioSource.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::audio {

void registerAudioComponents() {
    ComponentRegistry::instance().add<AudioSource>("AudioSource");
}

}  // namespace platform::audio
