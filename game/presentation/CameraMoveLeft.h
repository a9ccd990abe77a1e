#pragma once

#include "ScriptedCameraMove.h"

namespace game {

// The scripted camera move that turns clockwise seen from above on the way out; its release clears
// `chat`, so only its first run holds.
class CameraMoveLeft : public ScriptedCameraMove {
public:
    CameraMoveLeft() : ScriptedCameraMove(1.0f, true) {}

    static void describe(platform::Schema<CameraMoveLeft>& s) { s.base<ScriptedCameraMove>(); }
};

}  // namespace game
