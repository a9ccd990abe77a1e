#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Drifts its object along its own axes at set speeds (units per second), for clouds and birds.
class TargetMove : public platform::Component {
public:
    float forwardSpeed = 0;
    float backSpeed = 0;
    float rightSpeed = 0;
    float leftSpeed = 0;
    float upSpeed = 0;
    float downSpeed = 0;

    static void describe(platform::Schema<TargetMove>& s);

    void onUpdate() override;
};

}  // namespace game
