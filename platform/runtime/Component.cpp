/*
 * Passes a component's requests on to the runtime of the object that holds it: a changed enabled
 * flag goes to refresh, routines go to the scheduler. With no object or runtime, setEnabled only
 * stores the flag and the stop calls do nothing.
 */
#include "Component.h"

#include "ComponentRegistry.h"
#include "Log.h"
#include "Runtime.h"
#include "SceneObject.h"

namespace platform {

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->runtime()) object_->runtime()->refresh(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !doomed_ && object_ && object_->activeInHierarchy();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "?";
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The component's own enabled flag is not asked, so a disabled component on an active object
    // can still start a routine.
    if (!object_ || !object_->runtime() || doomed_ || !object_->activeInHierarchy()) {
        Log::warning("Routine not started: " + (object_ ? object_->path() : std::string("?")) +
                     " is inactive");
        return {};
    }
    return object_->runtime()->routines().start(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (object_ && object_->runtime()) object_->runtime()->routines().stop(handle);
}

void Component::stopAllRoutines() {
    if (object_ && object_->runtime()) object_->runtime()->routines().stopAll(*this);
}

}  // namespace platform
