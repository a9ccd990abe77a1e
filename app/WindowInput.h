#pragma once

#include <vector>

#include "platform/input/InputBackend.h"

namespace app {

// The input of a game in a window: the window's events and what the automation script presses,
// in that order. Pointers and touches also go to the UI's event system as they arrive, so
// buttons work; the UI counts from the bottom left where the window counts from the top.
class WindowInput : public platform::input::InputBackend {
public:
    WindowInput(platform::input::InputBackend& window, platform::input::InputBackend& script);

    void poll(std::vector<platform::input::InputEvent>& out) override;

private:
    void toUi(const platform::input::InputEvent& event);

    platform::input::InputBackend& window_;
    platform::input::InputBackend& script_;
    bool mouseDown_ = false;
};

}  // namespace app
