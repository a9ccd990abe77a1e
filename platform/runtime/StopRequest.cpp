/*
 * Keeps one process-wide flag that requestStop() raises and no code here lowers; relaxed order
 * publishes no other data with it.
 */
#include "StopRequest.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void requestStop() {
    stop.store(true, std::memory_order_relaxed);
}
bool stopRequested() {
    return stop.load(std::memory_order_relaxed);
}

}  // namespace platform
