#pragma once

#include <functional>

namespace game {

// A one-shot action at a moment of its timer's passed time.
class TimedCallback {
public:
    float time = 0;
    std::function<void()> action;  // may be empty

    TimedCallback() = default;
    TimedCallback(float time, std::function<void()> action);

    // Fires once currentTime has reached `time`. It counts as fired even when the action
    // throws; the exception then goes on to the caller.
    void TryInvoke(float currentTime);
    // Cancels it: it will never fire.
    void DontFire() { isFired = true; }
    bool IsFired() const { return isFired; }

private:
    bool isFired = false;
};

}  // namespace game
