#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The settings panels' ghost switch, on the Toggle's own object: it shows "GhostHidden" (on: shown)
// and stores each flip at once, so the ghost of a level under the pause panel follows it.
class GhostToggle : public platform::Component {
public:
    static void describe(platform::Schema<GhostToggle>& s);

    void onCreate() override;
    void onEnable() override;
};

}  // namespace game
