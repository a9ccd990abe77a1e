#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/tween/Ease.h"

namespace game {

// Moves an element to FPosition each time it is shown, optionally there and back forever, on
// unscaled time; hiding it puts it back where it rested and stops it.
class MoveTween : public platform::Component {
public:
    platform::tween::Ease EaseType = platform::tween::Ease::Linear;
    float Delay = 0;
    float Time = 0;
    // Where it rested when the component started. A rect keeps its place in its anchored
    // position, so that is what x and y hold; z is the local z.
    glm::vec3 Sposition{0.0f};
    glm::vec3 FPosition{0.0f};  // the anchored position it moves to
    glm::vec3 sptemp{0.0f};
    bool loop = false;     // ping-pong forever
    bool onstart = false;  // also move when the component starts

    static void describe(platform::Schema<MoveTween>& s);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void runMove();
};

}  // namespace game
