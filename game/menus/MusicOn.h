#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The one background-music object: the first scene that has one keeps it for the whole
// process, and every later copy removes itself, so the music never restarts or doubles.
class MusicOn : public platform::Component {
public:
    static inline MusicOn* instance = nullptr;
    static MusicOn* Instance() { return instance; }

    static void describe(platform::Schema<MusicOn>& s);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
