#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ref.h"
#include "SceneObject.h"

namespace platform {

// The objects of one loaded scene: its roots, its templates and the ids its file gave.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    SceneObject& addRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> detachRoot(SceneObject& object);
    size_t rootCount() const { return roots_.size(); }
    SceneObject* root(size_t index) const { return roots_[index].get(); }
    size_t objectCount() const;

    // By path from the scene root: the first segment names a root object.
    SceneObject* find(std::string_view path) const;

    // Objects copied at run time; never updated themselves, found only by name or id.
    void addTemplate(std::string name, std::unique_ptr<SceneObject> object);
    SceneObject* findTemplate(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<SceneObject>, std::less<>>& templates() const {
        return templates_;
    }

    void setId(std::string id, SceneObject& object) { ids_[std::move(id)] = &object; }
    SceneObject* findById(std::string_view id) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> templates_;
    std::map<std::string, Ref<SceneObject>, std::less<>> ids_;
};

}  // namespace platform
