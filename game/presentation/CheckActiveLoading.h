#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace game {

// Hides the ad loading panel, which survives scene changes, when a new scene starts.
class CheckActiveLoading : public platform::Component {
public:
    // The object to hide; when unset, the first child of the panel's object (remembered here).
    platform::Ref<platform::SceneObject> LoadingCanvas;

    void onStart() override;

    static void describe(platform::Schema<CheckActiveLoading>& s);
};

}  // namespace game
