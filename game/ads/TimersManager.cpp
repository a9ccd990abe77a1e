#include "TimersManager.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace game {

using platform::Log;
using platform::Runtime;

TimersManager* TimersManager::Instance() {
    if (!instance) {
        Runtime& rt = Runtime::current();
        platform::SceneObject& o = rt.createObject("~Timer");
        o.addComponent<TimersManager>();  // its onCreate makes it the instance
        rt.dontDestroyOnLoad(o);
    }
    return instance;
}

std::shared_ptr<Timer> TimersManager::Add(std::shared_ptr<Timer> timer) {
    if (!timer) {
        Log::error("TimersManager.cpp Add: a null timer was refused");
        return nullptr;
    }
    TimersManager* manager = Instance();
    if (!manager) return timer;
    return manager->AddInternal(std::move(timer));
}

size_t TimersManager::TimersCount() {
    return instance ? instance->timers.size() : 0;
}

std::shared_ptr<Timer> TimersManager::AddInternal(std::shared_ptr<Timer> timer) {
    if (timer) timers.push_back(timer);
    return timer;
}

void TimersManager::onCreate() {
    if (instance && instance != this) {
        Log::warning("TimersManager on " + object().path() +
                     ": a manager is already live; this one only ticks its own timers");
        return;
    }
    instance = this;
    timers.clear();
}

void TimersManager::onDestroy() {
    if (instance == this) instance = nullptr;
    timers.clear();
}

void TimersManager::onUpdate() {
    // An action's exception ends this frame's pass; it must never leave the frame loop.
    try {
        tickAll(platform::Time::get().deltaTime());
    } catch (const std::exception& e) {
        Log::error(std::string("TimersManager.cpp onUpdate: a timer action threw: ") + e.what());
    } catch (...) {
        Log::error("TimersManager.cpp onUpdate: a timer action threw a non-standard exception");
    }
}

void TimersManager::tickAll(float deltaTime) {
    // From the last down, so removals leave the lower indices in place; timers added during
    // the pass are appended above the start and wait for the next frame.
    for (size_t i = timers.size(); i-- > 0;) {
        if (i >= timers.size()) continue;
        std::shared_ptr<Timer> timer = timers[i];  // held: an action may register more timers
        timer->Tick(deltaTime);
        if (timer->IsFinished() && i < timers.size() && timers[i] == timer)
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace game
