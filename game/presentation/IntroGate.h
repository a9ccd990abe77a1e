#pragma once

#include <string>

#include "LoadingScript.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The way into the intro: sends the splash's loader there until the intro has once ended or been
// skipped, and replays it from a menu button.
class IntroGate : public platform::Component {
public:
    platform::Ref<LoadingScript> loader;  // optional: a menu only replays
    std::string introScene;

    static void describe(platform::Schema<IntroGate>& s);

    void onCreate() override;

    void Replay();
};

}  // namespace game
