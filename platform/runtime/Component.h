#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Ref.h"
#include "Routine.h"

namespace platform {

class SceneObject;
class Collider;
class Runtime;
struct TypeInfo;

// Behaviour attached to a scene object. Override the hooks you need; the runtime calls them in
// the frame order of the design. Constructors only initialise fields: a scene may be built on
// a loader thread, and the hooks run later on the main thread.
class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return doomed_; }

    // The registered type, or null for a type that was never registered.
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

private:
    friend class SceneObject;
    friend class Runtime;
    friend class ComponentRegistry;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool live_ = false;     // onEnable has run without a matching onDisable
    bool started_ = false;  // onStart has run
    bool startQueued_ = false;
    bool doomed_ = false;         // destruction requested: skipped by updates and lookups
    size_t slot_ = SIZE_MAX;      // index in the runtime's component list
    size_t liveSlot_ = SIZE_MAX;  // index in the runtime's list of live components
    uint32_t routineCount_ = 0;
};

// Base of the physics seam's colliders; trigger events hand one of these to onTriggerEnter.
class Collider : public Component {};

}  // namespace platform
