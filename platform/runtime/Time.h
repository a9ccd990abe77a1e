#pragma once

#include <cstdint>

namespace platform {

// Frame time as the game sees it. Scaled time stands still at time scale 0; unscaled time
// always runs. Headless runs and tests use a fixed step so runs repeat exactly.
class Time {
public:
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Another screen covers the game (a full-screen ad): scaled time stands still whatever the
    // time scale, and no setTimeScale of the game's can release it. Only the platform holds.
    bool held() const { return held_; }
    void setHeld(bool held) { held_ = held; }
    uint64_t frameCount() const { return frameCount_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }

    // The step every frame takes in headless runs and tests (and the upper bound of a real
    // frame's step, so a stall does not fling the physics).
    static constexpr float kHeadlessStep = 1.0f / 60.0f;
    static constexpr float kMaxStep = 0.1f;

    // The time of the runtime driving the current frame loop.
    static Time& get();

    void beginFrame(float unscaledStep);

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    bool held_ = false;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    uint64_t frameCount_ = 0;
};

}  // namespace platform
