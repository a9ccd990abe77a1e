#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Timer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Ticks every registered timer once a frame with the scaled step. Lives on a scene object
// named "~Timer" that it creates on first use and keeps across scene loads.
class TimersManager : public platform::Component {
public:
    // The live manager, created on first use.
    static TimersManager* Instance();
    // Registers a timer (creating the manager if needed) and returns it; null is refused.
    static std::shared_ptr<Timer> Add(std::shared_ptr<Timer> timer);
    // Never creates the manager: 0 when there is none.
    static size_t TimersCount();

    std::shared_ptr<Timer> AddInternal(std::shared_ptr<Timer> timer);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    static void describe(platform::Schema<TimersManager>&) {}

private:
    // Timers at lower indices than one whose action throws wait for the next frame.
    void tickAll(float deltaTime);

    static inline TimersManager* instance = nullptr;
    std::vector<std::shared_ptr<Timer>> timers;
};

}  // namespace game
