#pragma once

#include "ScriptedCameraMove.h"

namespace game {

// The scripted camera move that turns anticlockwise seen from above on the way out; it keeps `chat`
// after a release, so every run holds.
class CameraMoveRight : public ScriptedCameraMove {
public:
    CameraMoveRight() : ScriptedCameraMove(-1.0f, false) {}

    static void describe(platform::Schema<CameraMoveRight>& s) { s.base<ScriptedCameraMove>(); }
};

}  // namespace game
