#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// A volume on the track that shows two hand hints when the player's vehicle drives into it.
class TutorialEnable : public platform::Component {
public:
    std::vector<platform::Ref<platform::SceneObject>> Hand;  // the first two are the hints

    static void describe(platform::Schema<TutorialEnable>& s);

    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
