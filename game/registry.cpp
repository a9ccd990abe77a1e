#include "registry.h"

#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/Analytics.h"
#include "game/ads/GameLoad.h"
#include "game/ads/PelionConsentController.h"
#include "game/ads/TimersManager.h"
#include "game/presentation/CheckActiveLoading.h"
#include "game/presentation/ClickCounter.h"
#include "game/presentation/Loading.h"
#include "game/presentation/LoadingCanvas.h"
#include "game/presentation/LoadingScript.h"
#include "platform/audio/AudioComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/registerUiComponents.h"

namespace game {

void registerComponents() {
    platform::ui::registerUiComponents();
    platform::audio::registerAudioComponents();
    auto& r = platform::ComponentRegistry::instance();
    r.add<ClickCounter>("ClickCounter");
    r.add<AdLoad>("AdLoad");
    r.add<AdManagement>("AdManagement");
    r.add<PelionConsentController>("PelionConsentController");
    r.add<GameLoad>("GameLoad");
    r.add<Analytics>("Analytics");
    r.add<TimersManager>("TimersManager");
    r.add<Loading>("Loading");
    r.add<LoadingScript>("LoadingScript");
    r.add<CheckActiveLoading>("CheckActiveLoading");
    r.add<LoadingCanvas>("LoadingCanvas");
}

}  // namespace game
