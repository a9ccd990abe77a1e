#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Hides the on-boarding arrows once the player has entered a level: "tutroilValue" is 1 from
// the first level start on.
class OnBording : public platform::Component {
public:
    std::vector<platform::Ref<platform::SceneObject>> ArrowUI;
    int tutroilValue = 0;  // the scene's copy; the stored key decides

    static void describe(platform::Schema<OnBording>& s);

    void onStart() override;
};

}  // namespace game
