#pragma once

#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Saves a finished level: the saved level becomes the next one, and the unlocked level grows
// to it. Lives on the controller's object.
class CLProgress : public platform::Component {
public:
    int check_currunt_mode = 0;

    static void describe(platform::Schema<CLProgress>& s) {
        s.field("check_currunt_mode", &CLProgress::check_currunt_mode);
    }

    void UpdateLevel(std::string_view key, int currentLevel);
};

}  // namespace game
