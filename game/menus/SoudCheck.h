#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Gives its object's audio source the stored sound-effect volume when the scene starts.
class SoudCheck : public platform::Component {
public:
    static void describe(platform::Schema<SoudCheck>& s);
    void onStart() override;
};

}  // namespace game
