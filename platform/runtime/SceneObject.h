#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Component.h"
#include "Ref.h"

namespace platform {

class Scene;
class Runtime;

// Position, rotation and scale relative to the parent object.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees, local
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 forward() const;
    // Turns the object so its forward (+z) points at a world position, its up staying up. Straight
    // above or below, or at the object itself, the facing is kept.
    void lookAt(const glm::vec3& target);

private:
    SceneObject& owner_;
};

// A node of a scene: name, tag, active flag, transform, children and components.
class SceneObject : public Lifetime {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyed() const { return doomed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy. Children are owned by their parent; root objects by their scene.
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return children_[index].get(); }
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    SceneObject& createChild(std::string name);
    // Moves this object under a new parent (null: the root of its scene), keeping its local
    // transform.
    void setParent(SceneObject* newParent);
    size_t siblingIndex() const;
    // A descendant by path relative to this object ("Panel/Button"); skips destroyed ones.
    SceneObject* find(std::string_view path) const;
    // The path from the scene root ("Canvas/Panel/Button").
    std::string path() const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->doomed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit([&](const SceneObject& o) {
            if (found || o.doomed_ || (!includeInactive && !o.activeInHierarchy_)) return false;
            found = o.getComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit([&](const SceneObject& o) {
            if (o.doomed_ || (!includeInactive && !o.activeInHierarchy_)) return false;
            for (const auto& c : o.components_)
                if (!c->doomed_)
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    Component& component(size_t index) const { return *components_[index]; }

    // Pre-order walk; the visitor returns false to skip an object's children.
    void visit(const std::function<bool(const SceneObject&)>& visitor) const;
    void visit(const std::function<bool(SceneObject&)>& visitor);

    Scene* scene() const { return scene_; }
    Runtime* runtime() const { return runtime_; }

    // Sends a trigger-enter event to every live component of this object.
    void sendTriggerEnter(Collider& other);

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;

    void attachTo(Scene* scene, Runtime* runtime);
    void refreshActiveInHierarchy();
    void markDoomed();
    std::unique_ptr<SceneObject> detachChild(SceneObject& child);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool doomed_ = false;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    Runtime* runtime_ = nullptr;
};

// Shows or hides what a scene reference names (an object, or a component's object); an empty
// reference is left alone, as missing optional references are everywhere in the game.
template <class T>
void setShown(const Ref<T>& ref, bool shown) {
    if (!ref) return;
    if constexpr (std::is_same_v<T, SceneObject>)
        ref->setActive(shown);
    else
        ref->object().setActive(shown);
}

// Whether what a scene reference names is on screen (active in the hierarchy); an empty
// reference is not.
template <class T>
bool isShown(const Ref<T>& ref) {
    if (!ref) return false;
    if constexpr (std::is_same_v<T, SceneObject>)
        return ref->activeInHierarchy();
    else
        return ref->object().activeInHierarchy();
}

}  // namespace platform
