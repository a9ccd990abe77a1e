#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Turns a showroom vehicle once round about its vertical axis each time it is shown, easing to
// a stop, then leaves it still (a still garage costs no frames).
class Turntable : public platform::Component {
public:
    float degrees = 360.0f;  // one showing's turn
    float seconds = 2.5f;
    float restYaw = 0.0f;  // the heading it comes to rest at, degrees

    static void describe(platform::Schema<Turntable>& s);
    void onEnable() override;
    void onUpdate() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace game
