/*
 * Owns the root objects and templates of a scene and looks them up by path, name or id. Ownership
 * enters through addRoot and leaves through detachRoot, while ids only refer to objects owned
 * elsewhere.
 */
#include "Scene.h"

#include <algorithm>

namespace platform {

namespace {
std::string_view firstSegment(std::string_view path, std::string_view& rest) {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(slash + 1);
    return path.substr(0, slash);
}
}  // namespace

Scene::~Scene() = default;

// The reference stays valid when the list grows, since the list moves only the owning pointers.
SceneObject& Scene::addRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    object->scene_ = this;
    roots_.push_back(std::move(object));
    return *roots_.back();
}

std::unique_ptr<SceneObject> Scene::detachRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& r) { return r.get() == &object; });
    // Null for anything but a root of this scene. On success the object's scene_ still points here
    // until the new owner changes it.
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& r : roots_)
        r->visit([&](const SceneObject&) {
            ++n;
            return true;
        });
    return n;
}

SceneObject* Scene::find(std::string_view path) const {
    std::string_view rest;
    std::string_view head = firstSegment(path, rest);
    for (const auto& r : roots_) {
        if (r->isDestroyed() || r->name() != head) continue;
        if (rest.empty()) return r.get();
        // Roots may share a name, so a root lacking the rest of the path does not end the search.
        if (SceneObject* found = r->find(rest)) return found;
    }
    return nullptr;
}

void Scene::addTemplate(std::string name, std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    // A second template of the same name replaces and frees the first.
    templates_[std::move(name)] = std::move(object);
}

SceneObject* Scene::findTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

SceneObject* Scene::findById(std::string_view id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.get();
}

}  // namespace platform
