#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TimedCallback.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"

namespace game {

// Counts scaled frame time once registered with the TimersManager: feeds the time passed so
// far to per-tick actions, fires timed callbacks and ends with a finish action.
//
//   auto t = std::make_shared<Timer>(3.0f, [] { ... });
//   t->SetOwner(object()).AddCallback(1.0f, [] { ... });
//   TimersManager::Add(t);
class Timer {
public:
    Timer() = default;
    Timer(float time, std::function<void()> onFinishAction);

    // An empty owner is refused with an error line; the timer then stays without owner.
    Timer& SetOwner(platform::Ref<platform::SceneObject> owner);
    Timer& ChangeOnFinishAction(std::function<void()> action);
    Timer& AddOnUpdateAction(std::function<void(float)> action);
    // Returns the callback given (null, and an error line, when it is null).
    std::shared_ptr<TimedCallback> AddCallback(std::shared_ptr<TimedCallback> callback);
    Timer& AddCallback(float time, std::function<void()> action);

    float RemainingTime() const { return totalTime - passedTime; }  // negative once overrun
    bool IsFinished() const { return isFinished; }
    // The manager drops the timer on its next frame; the finish action does not run.
    void Stop() { isFinished = true; }

    // One step of scaled time; only the TimersManager calls it. Exceptions from per-tick
    // actions and timed callbacks go on to the caller; one from the finish action is written
    // to standard output.
    void Tick(float deltaTime);

private:
    std::function<void()> onFinishAction;
    std::vector<std::function<void(float)>> onUpdateActions;
    std::vector<std::shared_ptr<TimedCallback>> timedCallbacks;
    float totalTime = 0;
    float passedTime = 0;
    bool isFinished = false;
    bool ownerIsSet = false;
    platform::Ref<platform::SceneObject> owner;
};

}  // namespace game
