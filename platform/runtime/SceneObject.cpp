/*
 * Implements the object tree: transforms relative to a parent, ownership of children and
 * components, and lookup by path or type. Each object owns its children through unique_ptr and
 * keeps plain pointers back to its parent, scene and runtime. World values are computed on demand
 * by walking up the parents, while activeInHierarchy_ is cached and must be refreshed after a
 * change of parent or active state. Once an object is doomed, whatever is added to it is doomed
 * too.
 */
#include "SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "ComponentRegistry.h"
#include "Runtime.h"
#include "Scene.h"

namespace platform {

glm::mat4 Transform::localMatrix() const {
    // Scale applies to a point first, then rotation, then translation.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::worldMatrix() const {
    glm::mat4 m = localMatrix();
    // Each ancestor multiplies from the left. With an unrotated parent at x = 10 and scale 2, a
    // child at local x = 1 lands at world x = 12.
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        m = p->transform_.localMatrix() * m;
    return m;
}

glm::vec3 Transform::position() const {
    return glm::vec3(worldMatrix()[3]);
}

void Transform::setPosition(const glm::vec3& world) {
    if (!owner_.parent_) {
        localPosition = world;
        return;
    }
    // Undoes the parent's full transform, so the ancestors need non-zero scales for the inverse to
    // exist. For a parent at x = 10 with scale 2, world x = 12 becomes local x = 1.
    glm::mat4 parentInverse = glm::inverse(owner_.parent_->transform_.worldMatrix());
    localPosition = glm::vec3(parentInverse * glm::vec4(world, 1.0f));
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation;
    // Only rotations are combined here; the scales of ancestors play no part.
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        q = p->transform_.localRotation * q;
    return q;
}

void Transform::setRotation(const glm::quat& world) {
    // Removes the parent's world rotation from the left. Under a parent turned 90 degrees about Y,
    // a world turn of 120 degrees is stored as 30.
    localRotation =
        owner_.parent_ ? glm::inverse(owner_.parent_->transform_.rotation()) * world : world;
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation));
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = glm::quat(glm::radians(degrees));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}

void Transform::lookAt(const glm::vec3& target) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-4f) return;
    dir = glm::normalize(dir);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), dir);
    // Looking straight up or down makes the cross product with the Y axis vanish, and the rotation
    // is kept as well.
    if (glm::length(right) < 1e-4f) return;
    right = glm::normalize(right);
    // The columns are the images of the local X, Y and Z axes, so Z points at the target as
    // forward() expects. A direction of (0, 0, 1) gives the identity.
    setRotation(glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir)));
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so a component never outlives the objects below it.
    children_.clear();
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The cached flags of the whole subtree must be right before the runtime looks at it.
    refreshActiveInHierarchy();
    if (runtime_) runtime_->refreshSubtree(*this);
}

void SceneObject::refreshActiveInHierarchy() {
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Computed before the recursion, because each child reads its parent's cached flag.
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->refreshActiveInHierarchy();
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.refreshActiveInHierarchy();
    if (doomed_) {
        // Added by a destroy hook, say: it goes with this object and never comes alive.
        ref.markDoomed();
        return ref;
    }
    // A subtree new to the runtime is adopted. One moved by setParent still has its runtime_,
    // since detachChild clears only the parent, and just needs its scene updated and its state
    // refreshed.
    if (runtime_ && !ref.runtime_) {
        runtime_->adopt(ref, scene_);
    } else if (runtime_) {
        ref.attachTo(scene_, runtime_);  // it may come from another scene
        runtime_->refreshSubtree(ref);
    } else {
        ref.attachTo(scene_, nullptr);
    }
    return ref;
}

SceneObject& SceneObject::createChild(std::string name) {
    return addChild(std::make_unique<SceneObject>(std::move(name)));
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    // Erasing keeps the order of the remaining siblings. The caller now owns the subtree, and
    // dropping the result destroys it.
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void SceneObject::setParent(SceneObject* newParent) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->isDescendantOf(*this)) return;  // would make a cycle
    if (!newParent && !scene_) return;  // a detached tree has no root to move to
    // Holds the object between the two owners, so `this` stays valid during the move.
    std::unique_ptr<SceneObject> owned;
    if (parent_)
        owned = parent_->detachChild(*this);
    else if (scene_)
        owned = scene_->detachRoot(*this);
    if (!owned) return;
    if (newParent) {
        newParent->addChild(std::move(owned));
    } else {
        Scene* target = scene_;
        target->addRoot(std::move(owned));
        // The active state no longer depends on the old parent; addChild does this refresh itself
        // in the other branch.
        refreshActiveInHierarchy();
        if (runtime_) runtime_->refreshSubtree(*this);
    }
}

size_t SceneObject::siblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return i;
    } else if (scene_) {
        for (size_t i = 0; i < scene_->rootCount(); ++i)
            if (scene_->root(i) == this) return i;
    }
    // Also the answer for an object with neither parent nor scene.
    return 0;
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    // Takes one name per round: "B/C" looks for a child B, then for C below it. The search starts
    // below this object, so its own name is not part of the path, and an empty path returns the
    // object itself. Among live siblings with equal names the first wins.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const auto& c : at->children_)
            if (!c->doomed_ && c->name_ == head) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    component->object_ = this;
    // typeid on the reference yields the component's dynamic type, so a type not set beforehand is
    // still found from the concrete class.
    if (!component->type_) component->type_ = ComponentRegistry::instance().find(typeid(ref));
    components_.push_back(std::move(component));
    if (doomed_) {
        ref.doomed_ = true;
        ref.endLife();
    } else if (runtime_) {
        runtime_->adoptComponent(ref);
    }
    return ref;
}

void SceneObject::markDoomed() {
    visit([](SceneObject& o) {
        // Flagged before endLife, so a child added from there takes the doomed branch of addChild.
        o.doomed_ = true;
        o.endLife();
        for (auto& c : o.components_) {
            c->doomed_ = true;
            c->endLife();
        }
        return true;
    });
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->doomed_ && type.matches(*c)) return c.get();
    return nullptr;
}

void SceneObject::visit(const std::function<bool(const SceneObject&)>& visitor) const {
    if (!visitor(*this)) return;
    for (size_t i = 0; i < children_.size(); ++i)
        static_cast<const SceneObject&>(*children_[i]).visit(visitor);
}

void SceneObject::visit(const std::function<bool(SceneObject&)>& visitor) {
    // Returning false skips the objects below this one, but its siblings are still visited.
    if (!visitor(*this)) return;
    // Indexing with a fresh size check tolerates a visitor that appends children, where a range
    // loop's iterators could be invalidated.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(visitor);
}

void SceneObject::sendTriggerEnter(Collider& other) {
    if (doomed_ || !activeInHierarchy_) return;
    // Handlers may attach or destroy components, so the loop runs over a copy of references and
    // checks each one again just before its call. Components attached meanwhile miss this event.
    std::vector<Ref<Component>> targets;
    for (const auto& c : components_) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (Component* c = t.get(); c && c->isActiveAndEnabled()) c->onTriggerEnter(other);
}

void SceneObject::attachTo(Scene* scene, Runtime* runtime) {
    // Changes only the pointers; addChild calls refreshSubtree afterwards when there is a runtime.
    visit([&](SceneObject& o) {
        o.scene_ = scene;
        o.runtime_ = runtime;
        return true;
    });
}

}  // namespace platform
