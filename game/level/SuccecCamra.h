#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// After a finish or a fall: the camera looks at the vehicle (or its wreck) and circles it.
class SuccecCamra : public platform::Component {
public:
    platform::Ref<GameManager> GM;
    platform::Ref<platform::SceneObject> Target;
    bool fail = false;
    bool succes = false;

    static constexpr float kFailDegreesPerSecond = 20;
    static constexpr float kSuccessDegreesPerSecond = 10;

    static void describe(platform::Schema<SuccecCamra>& s);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace game
