#pragma once

#include <vector>

#include "InputEvent.h"

namespace platform::input {

// Where input comes from: the SDL2 event queue in the game, a script in tests. Polled once at
// the start of every frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends everything that happened since the previous poll, oldest first. A backend drops
    // key repeats itself; a press of a key already held is ignored anyway.
    virtual void poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace platform::input
