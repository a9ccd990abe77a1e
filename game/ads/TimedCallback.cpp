#include "TimedCallback.h"

#include <utility>

namespace game {

TimedCallback::TimedCallback(float time, std::function<void()> action)
    : time(time), action(std::move(action)) {}

void TimedCallback::TryInvoke(float currentTime) {
    if (isFired || currentTime < time) return;
    // Marked before the action runs, so a throwing action can never fire twice.
    isFired = true;
    if (action) action();
}

}  // namespace game
