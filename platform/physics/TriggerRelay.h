#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::physics {

// Passes every trigger enter its object hears on to the components of `target`, with the same
// other collider: a level's own crash volumes reach the scene's one crash handler. A chain of
// relays that would come back to an object already on it stops there, with a warning.
class TriggerRelay : public platform::Component {
public:
    Ref<SceneObject> target;

    static void describe(Schema<TriggerRelay>& s);

    void onTriggerEnter(platform::Collider& other) override;
    // While an enter is being passed on: the object whose volume it began at; else null.
    static const SceneObject* relayedFrom();

private:
    bool warnedNoTarget_ = false;  // one line per relay and kind, not one per crash
    bool warnedLoop_ = false;
};

}  // namespace platform::physics
