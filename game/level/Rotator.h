#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

class GameManager;

// Spins a coin; once collected the coin flies towards the controller's endPos and goes.
class Rotator : public platform::Component {
public:
    float x = 0, y = 0, z = 0;  // spin rates; degrees per second are five times these
    bool go = false;            // fly towards endPos
    bool dest = false;          // destroy soon
    platform::Ref<GameManager> GM;
    float lerpr = 0;

    static void describe(platform::Schema<Rotator>& s);

    void onStart() override;
    void onUpdate() override;

private:
    platform::Routine destroyLater();
    bool destroying_ = false;
};

}  // namespace game
