/*
 * Changes scene through the loading panel, and swaps panels in two steps: offPanelGet stores the
 * panel to hide, then OnPanelGet shows another and hides the stored one.
 */
#include "bacButton.h"

#include <utility>

#include "MenuTransition.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void bacButton::describe(platform::Schema<bacButton>& s) {
    s.op("BackSceen", &bacButton::BackSceen)
        .op("offPanelGet", &bacButton::offPanelGet)
        .op("OnPanelGet", &bacButton::OnPanelGet);
}

void bacButton::BackSceen(std::string sceneToLoad) {
    throughLoadingPanel(
        *this,
        [scene = std::move(sceneToLoad)] {
            platform::Runtime::current().scenes().loadScene(scene);
        },
        false);
}

void bacButton::offPanelGet(platform::Ref<platform::SceneObject> offPanel) {
    OffPanel = std::move(offPanel);
}

void bacButton::OnPanelGet(platform::Ref<platform::SceneObject> onPanel) {
    platform::setShown(onPanel, true);
    if (!OffPanel) return;
    OffPanel->setActive(false);
    // The children are switched off one by one as well, so they stay hidden when the panel itself
    // is next activated.
    for (size_t i = 0; i < 2 && i < OffPanel->childCount(); ++i)
        OffPanel->child(i)->setActive(false);
}

}  // namespace game
