#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// A lock badge (the object's child 0) shown while the stored key named by `keys` is not 1.
class buttonunlock : public platform::Component {
public:
    std::string keys;

    static void describe(platform::Schema<buttonunlock>& s);

    void onCreate() override;
    // Reads the key again, for a screen that unlocks the item while it is shown.
    void Refresh();
};

}  // namespace game
