/*
 * Runs coroutines on behalf of components. start runs a routine up to its first wait; resumeTimed
 * and resumeEndOfFrame later walk the entries and resume those whose wait is over. An entry is
 * live while it holds a token: finish drops the token at once, but the entry keeps its place until
 * collect erases it, so indexes hold during a pass. A thread-local clock, set during start and
 * each pass, tells running code its scheduler's frame and time.
 */
#include "Routine.h"

#include <exception>
#include <string>

#include "Component.h"
#include "Log.h"
#include "Runtime.h"
#include "SceneObject.h"
#include "Time.h"

namespace platform {

namespace detail {
namespace {
thread_local bool endOfFramePhase = false;
// The clock of the scheduler that is running a routine right now: waits are measured against
// their own runtime, whichever runtime is current.
thread_local const Time* routineClock = nullptr;

// Puts back the clock it found, not null: a routine may start another, and must have its own clock
// again afterwards.
struct ClockScope {
    const Time* saved;
    explicit ClockScope(const Time* t) : saved(routineClock) { routineClock = t; }
    ~ClockScope() { routineClock = saved; }
};
}  // namespace
int64_t routineFrame() {
    return routineClock ? static_cast<int64_t>(routineClock->frameCount()) : 0;
}
double routineTime() {
    return routineClock ? routineClock->time() : 0.0;
}
bool inEndOfFramePhase() {
    return endOfFramePhase;
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    // The owner needs an object with a runtime here; Component::startRoutine checks that first.
    detail::ClockScope clock(&owner.object().runtime()->time());
    auto entry = std::make_unique<Entry>();
    entry->handle = routine.release();
    entry->owner = &owner;
    entry->token = std::make_shared<char>(0);
    // Counts the owner's live entries, so that stopAll can return without a search when there are
    // none.
    ++owner.routineCount_;
    RoutineHandle handle(entry->token);
    entries_.push_back(std::move(entry));
    // Like any started routine, it runs at once up to its first wait.
    resume(entries_.size() - 1);
    return handle;
}

// May be called twice for one entry: the token test keeps the count from dropping again. A routine
// that stops itself loses only its token here, because a running coroutine's frame must not be
// destroyed; resume calls finish again once it is suspended.
void RoutineScheduler::finish(Entry& e) {
    if (e.token) {
        e.token.reset();
        if (e.owner->routineCount_ > 0) --e.owner->routineCount_;
    }
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    // A finished routine's token has expired, so an old handle stops nothing.
    auto token = handle.token().lock();
    if (!token) return;
    for (auto& e : entries_)
        if (e->token == token) {
            finish(*e);
            return;
        }
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner && e->token) finish(*e);
}

bool RoutineScheduler::runnable(const Entry& e) const {
    return e.token && e.handle && !e.owner->isDestroyed() && e.owner->object().activeInHierarchy();
}

void RoutineScheduler::resume(size_t index) {
    // The list may grow while the routine runs: reach the entry through its own pointer.
    Entry* e = entries_[index].get();
    // The old wait is cleared first, so a wait found after this run was set by it.
    e->handle.promise().wait = {};
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (auto error = e->handle.promise().error) {
        e->handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            Log::error("Routine of " + e->owner->object().path() + " failed: " + ex.what());
        } catch (...) {
            Log::error("Routine of " + e->owner->object().path() + " failed");
        }
        finish(*e);
        return;
    }
    // A missing token means the routine was stopped while it ran; its frame can go now that
    // running is false.
    if (e->handle.done() || !e->token) finish(*e);
}

void RoutineScheduler::resumePhase(bool endOfFrame, const Time& time) {
    detail::ClockScope clock(&time);
    detail::endOfFramePhase = endOfFrame;
    const int64_t frame = static_cast<int64_t>(time.frameCount());
    // The count is fixed at the start. If one of 3 routines starts a fourth, that one has already
    // had its first run and is left for a later pass.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry& e = *entries_[i];
        if (!e.token) continue;
        // An inactive owner ends its routine for good: activating the object again does not bring
        // it back.
        if (!runnable(e)) {
            finish(e);
            continue;
        }
        const RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::Seconds:
                // With afterFrame 10 and untilTime 2.5, frame 10 is refused whatever the time, and
                // frame 11 at time 2.6 is ready.
                ready = !endOfFrame && frame > w.afterFrame && time.time() >= w.untilTime;
                break;
            case WaitKind::NextFrame:
                ready = !endOfFrame && frame > w.afterFrame;
                break;
            case WaitKind::EndOfFrame:
                ready = endOfFrame && frame > w.afterFrame;
                break;
            case WaitKind::Until:
                // The predicate comes last, so it is not run in the wrong phase or too early a
                // frame.
                ready = !endOfFrame && frame > w.afterFrame && testUntil(e);
                break;
            case WaitKind::None:
                break;
        }
        // The predicate may have deactivated the owner: then the routine is gone.
        if (!e.token) {
            // While the predicate ran, finish could drop only the token; this second call destroys
            // the frame.
            finish(e);
            continue;
        }
        // A routine that is ready but whose owner has just become inactive is not resumed; the
        // next pass ends it.
        if (ready && runnable(e)) resume(i);
    }
    detail::endOfFramePhase = false;
}

bool RoutineScheduler::testUntil(Entry& e) {
    const RoutineWait& w = e.handle.promise().wait;
    if (!w.test) return false;
    // The predicate lives in the routine's frame, which must outlive its call even if the
    // predicate stops the routine.
    e.running = true;
    bool ready = false, failed = false;
    try {
        ready = w.test(w.predicate);
    } catch (const std::exception& ex) {
        Log::error("Routine of " + e.owner->object().path() + " failed in its wait: " + ex.what());
        failed = true;
    }
    e.running = false;
    // Called only after running is cleared, or finish would leave the frame undestroyed.
    if (failed) finish(e);
    return ready && !failed;
}

void RoutineScheduler::resumeTimed(const Time& time) {
    resumePhase(false, time);
}
void RoutineScheduler::resumeEndOfFrame(const Time& time) {
    resumePhase(true, time);
}

// Must not be called during a pass: erasing shifts the entries that resumePhase reaches by index.
void RoutineScheduler::collect() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        if (e->token || e->running) return false;
        if (e->handle) e->handle.destroy();
        return true;
    });
}

size_t RoutineScheduler::alive() const {
    size_t n = 0;
    // Entries that have finished but still wait for collect are not counted.
    for (const auto& e : entries_) n += e->token != nullptr;
    return n;
}

}  // namespace platform
