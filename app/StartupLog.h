#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace app {

// The start-up as the player sees it: each moment is logged once ("Start-up: splash shown 212
// ms after start"), on the first frame presented that shows it, counted from programStart.
class StartupLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit StartupLog(Clock::time_point programStart);
    // After each frame the window presented; cheap once every moment has been seen.
    void framePresented(platform::Runtime& runtime);
    bool done() const { return next_ == moments_.size(); }
    int msSinceStart() const;

private:
    struct Moment {
        std::string label;
        bool (*seen)(platform::Runtime&);
        bool logged = false;
    };
    Clock::time_point start_;
    std::vector<Moment> moments_;
    size_t next_ = 0;  // moments before this one are all logged
};

}  // namespace app
