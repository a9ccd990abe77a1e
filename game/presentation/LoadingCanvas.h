#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Marks a loading canvas; it has no behaviour of its own.
class LoadingCanvas : public platform::Component {
public:
    bool x = false;

    static void describe(platform::Schema<LoadingCanvas>& s);
};

}  // namespace game
