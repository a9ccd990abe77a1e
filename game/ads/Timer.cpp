/*
 * Advances one countdown by the step given to Tick and runs the actions attached to it. A tick
 * adds the step, calls the per-tick actions, offers the new time to the timed callbacks, and last
 * compares it with the total to run the finish action. The configuring methods that return the
 * timer itself can be chained.
 */
#include "Timer.h"

#include <exception>
#include <iostream>
#include <utility>

#include "platform/runtime/Log.h"

namespace game {

using platform::Log;

Timer::Timer(float time, std::function<void()> onFinishAction)
    : onFinishAction(std::move(onFinishAction)), totalTime(time) {}

Timer& Timer::SetOwner(platform::Ref<platform::SceneObject> newOwner) {
    if (!newOwner) {
        Log::error("Setting a null owner is not allowed.");
        return *this;
    }
    owner = std::move(newOwner);
    // Lets Tick tell an owner that has since gone from a timer that never had one; the reference
    // is empty in both cases.
    ownerIsSet = true;
    return *this;
}

Timer& Timer::ChangeOnFinishAction(std::function<void()> action) {
    onFinishAction = std::move(action);
    return *this;
}

Timer& Timer::AddOnUpdateAction(std::function<void(float)> action) {
    onUpdateActions.push_back(std::move(action));
    return *this;
}

std::shared_ptr<TimedCallback> Timer::AddCallback(std::shared_ptr<TimedCallback> callback) {
    if (!callback) {
        Log::error("Timer.cpp AddCallback: a null callback was refused");
        return nullptr;
    }
    timedCallbacks.push_back(callback);
    return callback;
}

Timer& Timer::AddCallback(float time, std::function<void()> action) {
    timedCallbacks.push_back(std::make_shared<TimedCallback>(time, std::move(action)));
    return *this;
}

void Timer::Tick(float deltaTime) {
    if (isFinished) {
        Log::warning("Timer already finished, It shouldn't be ticked again");
        return;
    }
    if (ownerIsSet && !owner) {
        // The owner is gone, so the timer ends before any of its actions run, the finish action
        // included.
        isFinished = true;
        return;
    }
    passedTime += deltaTime;
    // By index: an action may add further actions or callbacks to this timer.
    for (size_t i = 0; i < onUpdateActions.size(); ++i) {
        auto action = onUpdateActions[i];  // a copy: the list may grow while it runs
        if (action) action(passedTime);
    }
    for (size_t i = 0; i < timedCallbacks.size(); ++i) {
        std::shared_ptr<TimedCallback> callback = timedCallbacks[i];
        callback->TryInvoke(passedTime);
    }
    // One long step can do it all: with a total of 3, going from 2.9 to 3.1 fires a callback set
    // at 3 and then finishes.
    if (passedTime >= totalTime) {
        if (onFinishAction) {
            auto action = onFinishAction;  // it may replace itself while it runs
            try {
                action();
            } catch (const std::exception& e) {
                std::cout << e.what() << std::endl;
            } catch (...) {
                std::cout << "Timer finish action threw a non-standard exception" << std::endl;
            }
        }
        // Set after the action, so IsFinished() stays false while it runs unless Stop() was
        // called, and reached even when it threw.
        isFinished = true;
    }
}

}  // namespace game
