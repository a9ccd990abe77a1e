/*
 * Runs the frame loop and carries objects and components through their life, from adoption over
 * the create, enable and start hooks to deferred freeing. Registration puts components into
 * index-addressed lists, and refresh compares each one's wanted state with its flags and calls the
 * hooks that are due. Destroying only marks and queues; processDestroys later runs the final hooks
 * and frees the memory. Removed components leave null holes in the lists, so indices held by a
 * running loop stay valid until compact closes the gaps.
 */
#include "Runtime.h"

#include <algorithm>

#include "ComponentRegistry.h"
#include "Log.h"

namespace platform {

Runtime::Runtime() : active_(std::make_unique<Scene>("Untitled")), scenes_(*this) {}

Runtime::Runtime(Unlisted u)
    : CurrentInstance(u), active_(std::make_unique<Scene>("Untitled")), scenes_(*this) {}

Runtime::~Runtime() {
    // The hooks run here, in the destructor body, while the lists, clock and scenes they may use
    // are still alive as members.
    unloadAll();
    scenes_.shutdown();
}

void Runtime::unloadAll() {
    // The scenes go down with their hooks, as in a scene change.
    clearScene(*active_);
    // The survivors go second, so destroy hooks in the active scene can still find them.
    clearScene(persistent_);
}

// Each round destroys every root with its hooks and then looks for roots that those hooks added.
void Runtime::clearScene(Scene& scene) {
    // A destroy hook may create objects in the scene; those go too, within reason.
    for (int round = 0; scene.rootCount() > 0; ++round) {
        // Rounds 0 to 7 destroy normally. If roots are left after those eight, they are freed
        // without hooks, which ends the loop.
        if (round == 8) {
            Log::error("Scene \"" + scene.name() + "\": destroy hooks keep creating objects; " +
                       std::to_string(scene.rootCount()) + " go without their hooks");
            // All trees are unregistered before the first is freed, so the component lists hold no
            // pointer into them. The roots are then detached from the back and freed as the
            // returned owner is discarded.
            for (size_t i = 0; i < scene.rootCount(); ++i) forget(*scene.root(i));
            while (scene.rootCount() > 0) scene.detachRoot(*scene.root(scene.rootCount() - 1));
            compact();
            break;
        }
        for (size_t i = 0; i < scene.rootCount(); ++i) destroy(*scene.root(i));
        processDestroys();
    }
}

Runtime& Runtime::current() {
    if (Runtime* r = currentOrNull()) return *r;
    return idle();
}

Runtime& Runtime::idle() {
    // Built on the first call and kept until the program exits, so the returned reference does not
    // depend on a live runtime.
    static Runtime stillRuntime{Unlisted{}};
    return stillRuntime;
}

void Runtime::addSystem(System& system) {
    systems_.push_back(&system);
}

void Runtime::removeSystem(System& system) {
    std::erase(systems_, &system);
}

// The order matters: starts come before updates because a component is updated only once started,
// and freeing comes after every hook and routine of the frame, so an object destroyed in an update
// stays in memory until the frame ends.
void Runtime::frame(float unscaledStep) {
    time_.beginFrame(unscaledStep);
    // The loops over systems go by index and read the size anew each time, because a call may add
    // a system and so reallocate the list.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onInput();

    // Time is saved up and spent in whole fixed steps. With a fixed step of 0.02 and a frame of
    // 0.05, two steps run and 0.01 stays for the next frame. The 1e-6 in the loop keeps rounding
    // from delaying a step that is due.
    fixedAccumulator_ += time_.deltaTime();
    const float fixed = time_.fixedDeltaTime();
    // A long stall runs a bounded number of steps rather than spiralling.
    for (int steps = 0; fixedAccumulator_ + 1e-6f >= fixed && steps < 8; ++steps) {
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFixedStep(fixed);
        fixedAccumulator_ -= fixed;
    }
    // More than one step left means the limit of 8 was hit, and the backlog is dropped. At a step
    // of 0.02, a stall of 0.5 runs 8 steps (0.16) and discards the other 0.34.
    if (fixedAccumulator_ > fixed) fixedAccumulator_ = 0;

    runStarts();
    // The count is taken first, so a component that goes live during the pass waits for a later
    // one. The second bound covers a hook that shrinks the list, as clearScene does when it
    // compacts.
    for (size_t i = 0, n = updating_.size(); i < n && i < updating_.size(); ++i) {
        Component* c = updating_[i];
        // A null entry belonged to a destroyed component. A component that went live after
        // runStarts is in the list but not started, so it gets neither update nor late update this
        // frame.
        if (c && c->live_ && c->started_ && !c->doomed_) c->onUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onUpdate();
    routines_.resumeTimed(time_);
    for (size_t i = 0, n = updating_.size(); i < n && i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (c && c->live_ && c->started_ && !c->doomed_) c->onLateUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onRender();
    routines_.resumeEndOfFrame(time_);
    routines_.collect();
    processDestroys();
    scenes_.endOfFrame();
}

void Runtime::runFrames(int count, float unscaledStep) {
    for (int i = 0; i < count; ++i) frame(unscaledStep);
}

void Runtime::runStarts() {
    // Starts queued by other starts run in the same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // Null when the component was finalized or forgotten while it waited.
        Component* c = pendingStarts_[i];
        if (!c) continue;
        // Cleared even when the start is skipped. A component switched off before its turn is thus
        // queued again by refresh when it next goes live.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->doomed_) continue;
        // Set before the hook, so that a refresh from inside onStart does not queue a second
        // start.
        c->started_ = true;
        c->onStart();
    }
    pendingStarts_.clear();
}

// A root always goes into the active scene. It is adopted at once, so hooks can run before the
// caller gets the reference.
SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
    if (parent) return parent->createChild(std::move(name));
    SceneObject& o = active_->addRoot(std::make_unique<SceneObject>(std::move(name)));
    adopt(o, active_.get());
    return o;
}

namespace {
// Builds the copy outside any scene and leaves the component fields untouched. It records which
// copy belongs to which source in map, and each component pair in pairs, for instantiate to fill
// in.
std::unique_ptr<SceneObject> copyTree(const SceneObject& src, RefRemap& map,
                                      std::vector<std::pair<Component*, const Component*>>& pairs) {
    auto dst = std::make_unique<SceneObject>(src.name());
    dst->setTag(src.tag());
    dst->setActive(src.activeSelf());
    dst->transform().localPosition = src.transform().localPosition;
    dst->transform().localRotation = src.transform().localRotation;
    dst->transform().localScale = src.transform().localScale;
    map.objects[&src] = dst.get();
    for (size_t i = 0; i < src.componentCount(); ++i) {
        const Component& c = src.component(i);
        if (c.isDestroyed()) continue;
        // Without type information there is neither a way to create the copy nor a field list to
        // fill it from.
        if (!c.type()) {
            Log::warning("Copy of " + src.path() +
                         " leaves out a component of an unregistered type");
            continue;
        }
        auto copy = ComponentRegistry::instance().create(*c.type());
        copy->setEnabled(c.enabled());
        Component& added = dst->attach(std::move(copy));
        map.components[&c] = &added;
        pairs.emplace_back(&added, &c);
    }
    for (size_t i = 0; i < src.childCount(); ++i)
        if (!src.child(i)->isDestroyed()) dst->addChild(copyTree(*src.child(i), map, pairs));
    return dst;
}
}  // namespace

// The fields are filled before the tree joins a parent or scene, so a creating hook already sees
// the copied values. An original that is marked destroyed gives null.
SceneObject* Runtime::instantiate(const SceneObject& original, SceneObject* parent) {
    if (original.isDestroyed()) return nullptr;
    RefRemap map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    auto tree = copyTree(original, map, pairs);
    // Fields are copied once every copy exists, so references inside the tree can follow.
    for (auto [dst, src] : pairs)
        for (const auto& f : src->type()->fields) f.copy(*dst, *src, map);
    SceneObject& o = *tree;
    if (parent) {
        parent->addChild(std::move(tree));
    } else {
        active_->addRoot(std::move(tree));
        o.refreshActiveInHierarchy();
        adopt(o, active_.get());
    }
    return &o;
}

// Marks the whole subtree and stops its routines at once, while the memory stays. From then on
// updates, starts and refresh skip these components.
void Runtime::doom(SceneObject& object) {
    object.visit([this](SceneObject& o) {
        if (o.doomed_) return false;
        o.doomed_ = true;
        o.endLife();
        for (auto& c : o.components_) {
            if (c->doomed_) continue;
            c->doomed_ = true;
            c->endLife();
            routines_.stopAll(*c);
        }
        return true;
    });
}

void Runtime::destroy(SceneObject& object) {
    // An object is queued at most once, and one inside an already doomed tree is not queued at
    // all, since it goes with that tree.
    if (object.doomed_) return;
    doom(object);
    pendingObjectDestroys_.push_back(&object);
}

void Runtime::destroy(Component& component) {
    if (component.doomed_) return;
    component.doomed_ = true;
    component.endLife();
    routines_.stopAll(component);
    pendingComponentDestroys_.push_back(&component);
}

void Runtime::dontDestroyOnLoad(SceneObject& object) {
    if (object.parent()) {
        Log::warning("Only root objects survive scene loads: " + object.path());
        return;
    }
    if (object.scene() == &persistent_) return;
    // Detaching hands over ownership without destroying anything. An object that is no root of its
    // scene, such as a template, gives null and stays where it is.
    auto owned = object.scene() ? object.scene()->detachRoot(object) : nullptr;
    if (!owned) return;
    SceneObject& o = persistent_.addRoot(std::move(owned));
    o.attachTo(&persistent_, this);
}

SceneObject* Runtime::find(std::string_view path) const {
    if (SceneObject* o = active_->find(path)) return o;
    return persistent_.find(path);
}

SceneObject* Runtime::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    for (const Scene* s : {static_cast<const Scene*>(active_.get()), &persistent_})
        for (size_t i = 0; i < s->rootCount() && !found; ++i)
            s->root(i)->visit([&](SceneObject& o) {
                // Only objects active in the hierarchy count, and the active scene is searched
                // before the survivors.
                if (found || o.isDestroyed() || !o.activeInHierarchy()) return false;
                if (o.tag() == tag) found = &o;
                return !found;
            });
    return found;
}

void Runtime::visitLive(const std::function<bool(SceneObject&)>& visitor) {
    for (Scene* s : {active_.get(), &persistent_})
        for (size_t i = 0; i < s->rootCount(); ++i)
            s->root(i)->visit([&](SceneObject& o) { return !o.isDestroyed() && visitor(o); });
}

size_t Runtime::liveComponentCount() const {
    // Counts registered components, switched-off ones included: the list length less its null
    // holes.
    return components_.size() - freeSlots_;
}

void Runtime::adopt(SceneObject& subtree, Scene* scene) {
    adoptTrees({&subtree}, scene);
}

void Runtime::adoptTrees(const std::vector<SceneObject*>& roots, Scene* scene) {
    // Everything is registered first, so that a creating hook can find any adopted object.
    for (SceneObject* r : roots) {
        r->attachTo(scene, this);
        r->visit([this](SceneObject& o) {
            // A slot of SIZE_MAX means not registered yet, so adopting a tree again does not list
            // its components twice.
            for (auto& c : o.components_)
                if (c->slot_ == SIZE_MAX) {
                    c->slot_ = components_.size();
                    components_.push_back(c.get());
                }
            return true;
        });
    }
    refreshTrees(roots);
}

// Expects a component that has no slot yet; unlike adoptTrees, it does not check.
void Runtime::adoptComponent(Component& component) {
    component.slot_ = components_.size();
    components_.push_back(&component);
    refresh(component);
}

// Brings one component in line with its enabled flag and its object's activity. It can be called
// at any time: each hook runs only if its flag shows that it is due.
void Runtime::refresh(Component& c) {
    if (c.doomed_) return;
    SceneObject& o = *c.object_;
    // Creation needs only an active object, so a disabled component is created too, but it is
    // neither enabled nor started until it is switched on.
    if (o.activeInHierarchy_ && !c.created_) {
        c.created_ = true;
        c.onCreate();
        // onCreate may have destroyed the component.
        if (c.doomed_) return;
    }
    const bool want = c.enabled_ && o.activeInHierarchy_ && c.created_;
    if (want && !c.live_) {
        // The flag changes before the hook, so a refresh from inside onEnable finds nothing left
        // to do.
        setLive(c, true);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
        c.onEnable();
    } else if (!want && c.live_) {
        setLive(c, false);
        c.onDisable();
    }
    // Tied to the object's activity alone: disabling just the component does not stop its routines
    // here.
    if (!o.activeInHierarchy_) routines_.stopAll(c);
}

void Runtime::refreshSubtree(SceneObject& subtree) {
    refreshTrees({&subtree});
}

void Runtime::refreshTrees(const std::vector<SceneObject*>& roots) {
    // Hooks may change or destroy anything, so the walk works on weak handles.
    std::vector<Ref<Component>> list;
    for (SceneObject* r : roots)
        r->visit([&](SceneObject& o) {
            for (auto& c : o.components_)
                if (!c->doomed_) list.emplace_back(c.get());
            return true;
        });
    // Every component is created before any is enabled.
    for (auto& r : list)
        if (Component* c = r.get(); c && !c->created_ && c->object_->activeInHierarchy_) {
            c->created_ = true;
            c->onCreate();
        }
    // This pass enables, and also creates any component whose object became active only through
    // the hooks of the first pass.
    for (auto& r : list)
        if (Component* c = r.get()) refresh(*c);
}

void Runtime::replaceActiveScene(std::unique_ptr<Scene> next) {
    // The old scene is still the active one while it is cleared, so objects that its destroy hooks
    // create land in it and are cleared as well.
    clearScene(*active_);
    active_ = std::move(next);
    std::vector<SceneObject*> roots;
    for (size_t i = 0; i < active_->rootCount(); ++i) roots.push_back(active_->root(i));
    adoptTrees(roots, active_.get());
}

// Clears the pointers to the tree's components from the registration, update and start lists
// without calling a hook.
void Runtime::forget(SceneObject& object) {
    object.visit([this](SceneObject& o) {
        for (auto& c : o.components_) {
            c->doomed_ = true;
            dropLive(*c);
            routines_.stopAll(*c);
            if (c->slot_ != SIZE_MAX) {
                components_[c->slot_] = nullptr;
                ++freeSlots_;
                c->slot_ = SIZE_MAX;
            }
            std::replace(pendingStarts_.begin(), pendingStarts_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        return true;
    });
}

// Runs the last hooks in order, disable before destroy, and onDestroy only for a component that
// was created. The caller frees the memory.
void Runtime::finalize(Component& c) {
    if (c.live_) {
        setLive(c, false);
        c.onDisable();
    }
    dropLive(c);
    if (c.created_) c.onDestroy();
    // Stopped after onDestroy, which may itself have started a routine.
    routines_.stopAll(c);
    if (c.slot_ != SIZE_MAX) {
        components_[c.slot_] = nullptr;
        ++freeSlots_;
        c.slot_ = SIZE_MAX;
    }
    for (auto& p : pendingStarts_)
        if (p == &c) p = nullptr;
}

void Runtime::finalize(SceneObject& object) {
    std::vector<Component*> list;
    object.visit([&](SceneObject& o) {
        for (auto& c : o.components_) list.push_back(c.get());
        return true;
    });
    // Every live component of the tree is disabled before the first is destroyed, so an onDisable
    // can still use its siblings and children.
    for (Component* c : list)
        if (c->live_) {
            setLive(*c, false);
            c->onDisable();
        }
    for (Component* c : list) {
        setLive(*c, false);
        finalize(*c);
    }
    // For a root, the owner returned by detachRoot is discarded, which frees the whole tree;
    // object must not be used after this.
    if (object.parent_)
        object.parent_->detachChild(object);
    else if (object.scene_)
        object.scene_->detachRoot(object);
}

void Runtime::processDestroys() {
    // Hooks may queue further destroys, so both queues are emptied into local lists and the loop
    // repeats until nothing new arrives.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        auto objects = std::move(pendingObjectDestroys_);
        auto comps = std::move(pendingComponentDestroys_);
        pendingObjectDestroys_.clear();
        pendingComponentDestroys_.clear();
        // Drop entries inside a tree that goes anyway, before anything is freed.
        std::vector<SceneObject*> tops;
        for (SceneObject* o : objects) {
            bool covered = false;
            // Looks for a doomed ancestor. If a child was destroyed first and then its parent,
            // both are queued, but only the parent becomes a top and takes the child along.
            for (SceneObject* p = o->parent_; p && !covered; p = p->parent_) covered = p->doomed_;
            if (!covered) tops.push_back(o);
        }
        // Components of a doomed object are finalized with that object; handling them here as well
        // would run their hooks twice.
        std::erase_if(comps, [](Component* c) { return c->object_->doomed_; });
        for (Component* c : comps) {
            finalize(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (SceneObject* o : tops) finalize(*o);
    }
    compact();
}

// A component keeps its place in the list while it is switched off, so switching it back on
// (within a frame or later) keeps its turn; only destruction takes the place away.
void Runtime::setLive(Component& c, bool live) {
    c.live_ = live;
    if (live && c.liveSlot_ == SIZE_MAX) {
        c.liveSlot_ = updating_.size();
        updating_.push_back(&c);
    }
}

// Leaves a null hole instead of erasing, because a frame loop may be walking the list and the
// other components store their index in it.
void Runtime::dropLive(Component& c) {
    if (c.liveSlot_ == SIZE_MAX) return;
    updating_[c.liveSlot_] = nullptr;
    ++updatingFree_;
    c.liveSlot_ = SIZE_MAX;
}

// Closes the holes once they make up at least a quarter of a list, so the cost is not paid for
// every destroy. With 40 entries, 9 holes stay (36 < 40), while 10 reduce the list to 30. The
// order is kept, and with it the update order, and each moved component gets its new index.
void Runtime::compact() {
    if (updatingFree_ > 0 && updatingFree_ * 4 >= updating_.size()) {
        size_t w = 0;
        for (Component* c : updating_)
            if (c) {
                c->liveSlot_ = w;
                updating_[w++] = c;
            }
        updating_.resize(w);
        updatingFree_ = 0;
    }
    if (freeSlots_ == 0 || freeSlots_ * 4 < components_.size()) return;
    size_t w = 0;
    for (Component* c : components_)
        if (c) {
            c->slot_ = w;
            components_[w++] = c;
        }
    components_.resize(w);
    freeSlots_ = 0;
}

}  // namespace platform
