#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Marks a slider's handle in the scene; it does nothing of its own.
class SliderMove : public platform::Component {
public:
    static void describe(platform::Schema<SliderMove>&) {}
};

}  // namespace game
