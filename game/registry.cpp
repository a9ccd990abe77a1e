#include "registry.h"

#include "game/presentation/ClickCounter.h"
#include "platform/audio/AudioComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/registerUiComponents.h"

namespace game {

void registerComponents() {
    platform::ui::registerUiComponents();
    platform::audio::registerAudioComponents();
    auto& r = platform::ComponentRegistry::instance();
    r.add<ClickCounter>("ClickCounter");
}

}  // namespace game
