#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Makes a balance's move seen and heard: when the text on its object changes, the object's
// ScaleTween runs a pass again and `clip` plays on its audio source at the stored sound volume.
class BalancePulse : public platform::Component {
public:
    platform::AssetName clip;

    static void describe(platform::Schema<BalancePulse>& s);

    void onStart() override;
    void onLateUpdate() override;

private:
    std::string shown_;
};

}  // namespace game
