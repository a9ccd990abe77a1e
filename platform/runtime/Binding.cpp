/*
 * Carries out the calls a scene file attaches to a widget. invokeAll walks the list, and each
 * Binding resolves its weak target, picks the argument, then switches the object itself or runs
 * the operation on one of its components.
 */
#include "Binding.h"

#include "ComponentRegistry.h"
#include "SceneObject.h"
#include "Schema.h"

namespace platform {

std::string_view toString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

void Binding::invoke() const {
    invoke(OpArg{});
}

void Binding::invoke(const OpArg& widgetValue) const {
    SceneObject* t = target.get();
    // op must be set even for the object's own operation, whose branch below does not call through
    // it.
    if (!t || !op) return;
    // The file's argument wins: a slider at 0.5 bound with arg 3 passes 3.
    const OpArg& a = std::holds_alternative<std::monostate>(arg) ? widgetValue : arg;
    if (!type) {
        // The scene object's own operation.
        t->setActive(codec::argAsBool(a));
        return;
    }
    if (Component* c = t->getComponent(*type)) op->call(*c, a);
}

void invokeAll(const std::vector<Binding>& bindings) {
    invokeAll(bindings, OpArg{});
}

void invokeAll(const std::vector<Binding>& bindings, const OpArg& widgetValue) {
    // A call may change the list's owner (a scene load, a destroy): work on a copy.
    std::vector<Binding> calls = bindings;
    for (const auto& b : calls) b.invoke(widgetValue);
}

}  // namespace platform
