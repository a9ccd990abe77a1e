#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Component.h"
#include "Schema.h"

namespace platform {

// A component type the scene loader can build: its name in scene files, how to make one, and
// what may be set and called on it.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    bool (*isInstance)(const Component&) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view fieldName) const;
    const OpInfo* op(std::string_view opName) const;
    bool matches(const Component& c) const { return isInstance(c); }
};

// Makes scene objects from a request in a scene file ({"generate": "Name", ...}): returns a
// list of objects as a scene file writes them, or sets `error`. It runs on whichever thread
// loads the scene, so it may only read files (under `dataRoot`, the folder holding scenes/).
using ObjectGenerator = std::function<Json(
    const Json& request, const std::filesystem::path& dataRoot, std::string& error)>;
// What a generator needs of the running game (a stored choice, say): taken on the main thread
// when a load starts and merged into each of its requests, since the generator may not ask.
using GeneratorInput = std::function<Json()>;

// The one table of component types (and object generators) that scene files may name.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Registers T under a name (again: returns the first registration). T may declare
    // `static void describe(Schema<T>&)`.
    template <class T>
    const TypeInfo& add(std::string name) {
        if (const TypeInfo* existing = find(name)) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (requires(Schema<T> & s) { T::describe(s); }) {
            Schema<T> schema(info->fields, info->ops);
            T::describe(schema);
        }
        return insert(std::move(info));
    }

    void addGenerator(std::string name, ObjectGenerator generator, GeneratorInput input = {});
    const ObjectGenerator* generator(std::string_view name) const;
    // Each generator's input as things stand, by generator name.
    Json generatorInputs() const;

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    std::unique_ptr<Component> create(const TypeInfo& type) const;
    std::vector<std::string> names() const;

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
    std::map<std::string, ObjectGenerator, std::less<>> generators_;
    std::map<std::string, GeneratorInput, std::less<>> inputs_;
};

}  // namespace platform
