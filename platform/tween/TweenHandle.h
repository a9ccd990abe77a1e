#pragma once

#include <cstdint>
#include <functional>

#include "Ease.h"
#include "platform/runtime/Ref.h"

namespace platform::tween {

class TweenEngine;

// A weak handle to one tween, for setting it up in a chain and for cancelling it:
//
//   Tween::moveLocal(obj, to, 0.5f).setDelay(0.2f).setEase(Ease::OutBack).setOnComplete(fn);
//
// Every call is safe on a finished tween or after the engine is gone: it does nothing. A tween
// that finished at once (length 0, no delay) may still be given a delay, ease and callbacks in
// the same chain; its callbacks then run in the engine's next update.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle setDelay(float seconds) const;
    TweenHandle setEase(Ease ease) const;
    // Runs to the end and back forever (needs a length above 0); never completes.
    TweenHandle setPingPong(bool on = true) const;
    // Runs on unscaled time, through pauses at time scale 0.
    TweenHandle setUnscaledTime(bool on = true) const;
    // When it begins after its delay, having taken its start value.
    TweenHandle setOnStart(std::function<void()> fn) const;
    // When it reaches its end; never for ping-pong, cancelled or orphaned tweens.
    TweenHandle setOnComplete(std::function<void()> fn) const;
    // After each update: a value tween's value, for other kinds the eased share (0..1).
    TweenHandle setOnUpdate(std::function<void(float)> fn) const;

    void cancel() const;
    // Waiting for its delay or running.
    bool isActive() const;
    uint64_t id() const { return id_; }

private:
    friend class TweenEngine;
    TweenHandle(TweenEngine& engine, uint64_t id);

    Ref<TweenEngine> engine_;
    uint64_t id_ = 0;
};

}  // namespace platform::tween
