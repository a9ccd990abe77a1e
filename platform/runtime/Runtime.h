#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CurrentInstance.h"
#include "Routine.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObject.h"
#include "Time.h"

namespace platform {

// A part of the platform that takes its turn in the frame loop beside the components:
// input polls, physics steps, the tween engine updates, the renderer draws.
class System {
public:
    virtual ~System() = default;
    virtual void onInput() {}
    virtual void onFixedStep(float) {}
    virtual void onUpdate() {}
    virtual void onRender() {}
};

// The frame loop and the live objects. One runtime drives the game; tests make their own.
class Runtime : public CurrentInstance<Runtime> {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The live runtime; with none, idle(): its clock stands at zero and it never runs a frame,
    // so what is asked of it (a scene load, a destroy) simply never happens.
    static Runtime& current();
    static Runtime& idle();

    Time& time() { return time_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    void addSystem(System& system);
    void removeSystem(System& system);

    // One frame: input, fixed steps, starts, updates, timed routines, late updates, render,
    // end-of-frame routines, deferred destroys, a requested scene change.
    void frame(float unscaledStep = Time::kHeadlessStep);
    void runFrames(int count, float unscaledStep = Time::kHeadlessStep);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Copies an object with its components (their scene fields) and children. References
    // that point inside the copied tree point at the copies.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destroys every object, survivors of scene loads included (the end of a run).
    void unloadAll();
    // Destroys every root of a scene, and what their destroy hooks create meanwhile.
    void clearScene(Scene& scene);
    // Keeps a root object alive across scene loads.
    void dontDestroyOnLoad(SceneObject& object);

    // By path from a root, in the active scene and then among the survivors of scene loads.
    SceneObject* find(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const Scene* s : {static_cast<const Scene*>(active_.get()), &persistent_})
            for (size_t i = 0; i < s->rootCount(); ++i)
                if (T* t = s->root(i)->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    void visitLive(const std::function<bool(SceneObject&)>& visitor);

    size_t liveComponentCount() const;

    // Used by scene objects and the scene manager.
    void adopt(SceneObject& subtree, Scene* scene);
    void adoptComponent(Component& component);
    void refresh(Component& component);
    void refreshSubtree(SceneObject& subtree);
    void adoptTrees(const std::vector<SceneObject*>& roots, Scene* scene);
    void refreshTrees(const std::vector<SceneObject*>& roots);
    void replaceActiveScene(std::unique_ptr<Scene> next);
    void processDestroys();

private:
    explicit Runtime(Unlisted);
    void runStarts();
    void finalize(SceneObject& object);
    void finalize(Component& component);
    void doom(SceneObject& object);
    void forget(SceneObject& object);  // unregisters a tree that is freed without its hooks
    void compact();
    void setLive(Component& c, bool live);
    void dropLive(Component& c);

    Time time_;
    RoutineScheduler routines_;
    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad"};
    SceneManager scenes_;
    std::vector<System*> systems_;
    std::vector<Component*> components_;
    // Those that have been live, in the order they first went live: what updates walk, so a
    // scene full of never-shown objects (every level zone but one) costs nothing per frame.
    std::vector<Component*> updating_;
    size_t updatingFree_ = 0;
    std::vector<Component*> pendingStarts_;
    std::vector<SceneObject*> pendingObjectDestroys_;
    std::vector<Component*> pendingComponentDestroys_;
    size_t freeSlots_ = 0;
    float fixedAccumulator_ = 0;
};

}  // namespace platform
