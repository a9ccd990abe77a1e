#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The start countdown's pictures, in the order they are shown.
class StartSplrits : public platform::Component {
public:
    std::vector<platform::AssetName> Images;

    static void describe(platform::Schema<StartSplrits>& s) {
        s.field("Images", &StartSplrits::Images);
    }
};

}  // namespace game
