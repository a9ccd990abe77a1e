#pragma once

#include <string>

#include "LoadingScript.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Sends the splash's loader into the intro until the intro has once ended or been skipped.
class IntroGate : public platform::Component {
public:
    platform::Ref<LoadingScript> loader;
    std::string introScene;

    static void describe(platform::Schema<IntroGate>& s);

    void onCreate() override;
};

}  // namespace game
