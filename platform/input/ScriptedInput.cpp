/*
 * Events wait in a queue under the number of the poll that is to deliver them, and the helpers for
 * keys, axes, pointers and touches file theirs through event(). Each poll hands over what is due,
 * drops it from the queue and moves the count on.
 */
#include "ScriptedInput.h"

#include <algorithm>

namespace platform::input {

// A negative delay counts as 0. After 5 polls, a delay of 2 files the event under 7, which the
// third poll from now delivers.
ScriptedInput& ScriptedInput::event(InputEvent e, int inFrames) {
    // Equal keys keep their insertion order in a multimap.
    queue_.emplace(polls_ + static_cast<uint64_t>(std::max(inFrames, 0)), std::move(e));
    return *this;
}

ScriptedInput& ScriptedInput::press(Key key, int inFrames) {
    return event(KeyEvent{key, true}, inFrames);
}

ScriptedInput& ScriptedInput::release(Key key, int inFrames) {
    return event(KeyEvent{key, false}, inFrames);
}

ScriptedInput& ScriptedInput::hold(Key key, int frames, int inFrames) {
    press(key, inFrames);
    // Clamped as event() does, so the release comes at least one poll after the press.
    return release(key, std::max(inFrames, 0) + std::max(frames, 1));
}

ScriptedInput& ScriptedInput::axis(std::string name, float value, int inFrames) {
    return event(AxisEvent{std::move(name), value}, inFrames);
}

ScriptedInput& ScriptedInput::button(std::string name, bool held, int inFrames) {
    return event(ButtonEvent{std::move(name), held}, inFrames);
}

ScriptedInput& ScriptedInput::pointerMove(glm::vec2 position, int inFrames) {
    return event(PointerMoveEvent{position}, inFrames);
}

ScriptedInput& ScriptedInput::pointerPress(int button, glm::vec2 position, int inFrames) {
    return event(PointerButtonEvent{button, true, position}, inFrames);
}

ScriptedInput& ScriptedInput::pointerRelease(int button, glm::vec2 position, int inFrames) {
    return event(PointerButtonEvent{button, false, position}, inFrames);
}

ScriptedInput& ScriptedInput::touch(int64_t id, TouchPhase phase, glm::vec2 position,
                                    int inFrames) {
    return event(TouchEvent{id, phase, position}, inFrames);
}

void ScriptedInput::poll(std::vector<InputEvent>& out) {
    auto end = queue_.upper_bound(polls_);
    for (auto it = queue_.begin(); it != end; ++it) out.push_back(std::move(it->second));
    queue_.erase(queue_.begin(), end);
    // Counted last, so an event queued after this with delay 0 goes to the next poll.
    ++polls_;
}

}  // namespace platform::input
