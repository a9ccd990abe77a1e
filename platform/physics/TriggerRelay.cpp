/*
 * Forwards a trigger enter to another object while tracking the objects it has reached. The
 * forwarded call may run further relays inside the first one's call, so the path sits in one
 * static list they share. The outermost relay starts the list and clears it.
 */
#include "TriggerRelay.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::physics {

namespace {

// The objects the enter being relayed has reached so far, its first receiver first.
std::vector<const SceneObject*>& chain() {
    static std::vector<const SceneObject*> objects;
    return objects;
}

}  // namespace

void TriggerRelay::describe(Schema<TriggerRelay>& s) {
    s.field("target", &TriggerRelay::target);
}

const SceneObject* TriggerRelay::relayedFrom() {
    return chain().empty() ? nullptr : chain().front();
}

void TriggerRelay::onTriggerEnter(platform::Collider& other) {
    if (other.isDestroyed()) return;
    SceneObject* to = target.get();
    if (!to) {
        if (!std::exchange(warnedNoTarget_, true))
            Log::warning("TriggerRelay on " + object().path() + ": no target, enters go nowhere");
        return;
    }
    std::vector<const SceneObject*>& reached = chain();
    const bool first = reached.empty();
    if (first) reached.push_back(&object());
    // With A relaying to B and B back to A, the list is [A, B] when B's relay finds A and stops.
    if (std::find(reached.begin(), reached.end(), to) != reached.end()) {
        if (!std::exchange(warnedLoop_, true))
            Log::warning("TriggerRelay on " + object().path() + ": target " + to->path() +
                         " leads back to an object the enter already reached; not passed on");
    } else {
        reached.push_back(to);
        to->sendTriggerEnter(other);
        // Popped so the list holds just the current path, and a sibling relay may still reach the
        // same object.
        reached.pop_back();
    }
    if (first) reached.clear();
}

}  // namespace platform::physics
