#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The fail panel: first the offer to respawn by video, then, declined, the plain panel.
class LevelFail : public platform::Component {
public:
    platform::Ref<platform::SceneObject> LevelFailpop, Respawnpop;

    static void describe(platform::Schema<LevelFail>& s);
    void Later();
};

}  // namespace game
