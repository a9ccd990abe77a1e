#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "InputBackend.h"

namespace platform::input {

// A backend for tests and automation: code queues events for coming frames. `inFrames` counts
// polls from now: 0 is the next frame, 1 the one after. Events of one frame arrive in the order
// they were queued.
class ScriptedInput : public InputBackend {
public:
    ScriptedInput& press(Key key, int inFrames = 0);
    ScriptedInput& release(Key key, int inFrames = 0);
    // Pressed for `frames` frames, then released.
    ScriptedInput& hold(Key key, int frames, int inFrames = 0);
    ScriptedInput& tap(Key key, int inFrames = 0) { return hold(key, 1, inFrames); }

    ScriptedInput& axis(std::string name, float value, int inFrames = 0);
    ScriptedInput& button(std::string name, bool held, int inFrames = 0);

    ScriptedInput& pointerMove(glm::vec2 position, int inFrames = 0);
    ScriptedInput& pointerPress(int button, glm::vec2 position, int inFrames = 0);
    ScriptedInput& pointerRelease(int button, glm::vec2 position, int inFrames = 0);

    ScriptedInput& touch(int64_t id, TouchPhase phase, glm::vec2 position, int inFrames = 0);

    ScriptedInput& event(InputEvent event, int inFrames = 0);

    void poll(std::vector<InputEvent>& out) override;

    size_t pendingCount() const { return queue_.size(); }
    uint64_t pollCount() const { return polls_; }

private:
    uint64_t polls_ = 0;
    std::multimap<uint64_t, InputEvent> queue_;  // by the poll that delivers it
};

}  // namespace platform::input
