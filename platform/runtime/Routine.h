#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Component;
class Time;

// What a suspended routine waits for. Plain data: g++ 12 destroys temporaries of a co_await
// expression twice, so nothing the awaitables carry may own memory.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double untilTime = 0;             // Seconds: scaled time at which to resume
    int64_t afterFrame = 0;           // resume only in a later frame than this
    const void* predicate = nullptr;  // Until: the predicate, alive in the routine
    bool (*test)(const void*) = nullptr;
};

// A waiting step owned by a component: a C++20 coroutine.
//
//   Routine Panel::FadeOut() { co_await Seconds{1.5f}; ... }
//   startRoutine(FadeOut());
//
// g++ 12 frees the by-value captures of a lambda written as a temporary inside a co_await
// twice; name the lambda first:  auto ready = [this] { ... }; co_await Until{ready};
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
// The frame and scaled time the awaiters measure from.
int64_t routineFrame();
double routineTime();
bool inEndOfFramePhase();

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits for this many seconds of scaled time; stands still while the time scale is 0.
struct Seconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {{WaitKind::Seconds, detail::routineTime() + seconds, detail::routineFrame()}};
    }
};

// Resumes in the next frame, after the updates.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const {
        return {{WaitKind::NextFrame, 0, detail::routineFrame()}};
    }
};

// Resumes after this frame has been drawn (or the next frame's, if already there).
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const {
        int64_t f = detail::routineFrame();
        return {{WaitKind::EndOfFrame, 0, detail::inEndOfFramePhase() ? f : f - 1}};
    }
};

// Resumes in the first later frame in which the predicate holds. It holds the predicate by
// reference: name the lambda in a statement of its own (see above), so it lives in the
// routine for as long as the wait.
template <class F>
struct Until {
    const F& predicate;
    detail::WaitAwaiter operator co_await() const {
        RoutineWait w{WaitKind::Until, 0, detail::routineFrame()};
        w.predicate = &predicate;
        w.test = [](const void* p) { return static_cast<bool>((*static_cast<const F*>(p))()); };
        return {w};
    }
};
template <class F>
Until(const F&) -> Until<F>;

// Identifies one started routine, so its owner can stop it alone.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<void> token) : token_(std::move(token)) {}
    bool running() const { return !token_.expired(); }
    const std::weak_ptr<void>& token() const { return token_; }

private:
    std::weak_ptr<void> token_;
};

// Runs the routines of one runtime. Owners are checked before every resume; a routine whose
// owner was deactivated or destroyed is dropped without being resumed.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAll(const Component& owner);

    // The two resume points of the frame.
    void resumeTimed(const Time& time);
    void resumeEndOfFrame(const Time& time);
    void collect();  // frees the frames of ended and stopped routines

    size_t alive() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        std::shared_ptr<char> token;  // expires when the routine ends or is stopped
        bool running = false;
    };
    bool runnable(const Entry& e) const;
    bool testUntil(Entry& e);
    void resume(size_t index);
    void finish(Entry& e);
    void resumePhase(bool endOfFrame, const Time& time);

    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace platform
