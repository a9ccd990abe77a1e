#include "MenuTransition.h"

#include <utility>

#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "platform/runtime/Ref.h"

namespace game {

void throughLoadingPanel(platform::Component& requester, std::function<void()> then, bool SceneShift) {
    if (AdManagement::instance) AdManagement::instance->ShowSettingBanner();
    auto completion = platform::guarded(&requester, [then = std::move(then)](platform::Component&) {
        if (AdManagement::instance) AdManagement::instance->HideSettingBanner();
        then();
    });
    if (AdLoad* panel = AdLoad::Instance()) panel->ShowPanel(std::move(completion), SceneShift);
    else completion();
}

}  // namespace game
