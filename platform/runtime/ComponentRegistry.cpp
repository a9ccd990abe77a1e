/*
 * Keeps the tables by which component types and object generators are found. byName_ owns the
 * TypeInfo records, and byType_ points into the same records for lookup by C++ type. Nothing here
 * removes an entry, so pointers handed out stay valid as long as the registry. Nothing here locks
 * either, so registration must not overlap with lookups on another thread.
 */
#include "ComponentRegistry.h"

namespace platform {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view opName) const {
    for (const auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::create(const TypeInfo& type) const {
    auto c = type.create();
    // Set after construction, so a component's constructor still sees type() as null.
    c->type_ = &type;
    return c;
}

void ComponentRegistry::addGenerator(std::string name, ObjectGenerator generator,
                                     GeneratorInput input) {
    // An empty input is not stored, which lets generatorInputs call what it finds without a test.
    if (input) inputs_.emplace(name, std::move(input));
    generators_.emplace(std::move(name), std::move(generator));
}

Json ComponentRegistry::generatorInputs() const {
    Json out = Json::object();
    for (const auto& [name, input] : inputs_) out[name] = input();
    return out;
}

const ObjectGenerator* ComponentRegistry::generator(std::string_view name) const {
    auto it = generators_.find(name);
    return it == generators_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

const TypeInfo& ComponentRegistry::insert(std::unique_ptr<TypeInfo> info) {
    const TypeInfo& ref = *info;
    // emplace keeps the first entry: a class registered under two names is found by type under the
    // first.
    byType_.emplace(ref.type, &ref);
    byName_.emplace(ref.name, std::move(info));
    return ref;
}

}  // namespace platform
