#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {
class AsyncSceneLoad;
}

namespace game {

// Loads its scene in the background and shows the real progress; the new scene takes over as
// soon as it is built. The ad service's loading banner stays up until this loader goes.
class Loading : public platform::Component {
public:
    std::string sceneToLoad;
    platform::Ref<platform::ui::Text> loadingText;  // required
    platform::Ref<platform::ui::Image> fillImage;   // optional

    void onStart() override;
    void onDestroy() override;

    // One polled frame: shows the load's progress and, once it is built, lets it activate.
    void showProgress(platform::AsyncSceneLoad& load);

    static void describe(platform::Schema<Loading>& s);

private:
    platform::Routine LoadScene();
};

}  // namespace game
