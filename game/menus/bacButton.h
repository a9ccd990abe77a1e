#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Plain navigation for a button: back to a scene, or from one panel to another.
class bacButton : public platform::Component {
public:
    platform::Ref<platform::SceneObject> OffPanel;  // the panel OnPanelGet hides

    static void describe(platform::Schema<bacButton>& s);

    // Through the loading panel, as every screen change in the menus.
    void BackSceen(std::string sceneToLoad);
    void offPanelGet(platform::Ref<platform::SceneObject> offPanel);
    // Shows onPanel; hides OffPanel and its children 0 and 1.
    void OnPanelGet(platform::Ref<platform::SceneObject> onPanel);
};

}  // namespace game
