#pragma once

#include <string>
#include <variant>

#include "Ref.h"

namespace platform {

class SceneObject;
class Component;
struct TypeInfo;
struct OpInfo;

// The argument of a bound operation: none, an int, a float, a bool, a string or an object.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;

enum class ArgKind { None, Int, Float, Bool, String, Object };

std::string_view toString(ArgKind kind);

// One entry of a button's, toggle's or slider's list of calls, as a scene file writes it:
//   { "target": "#door", "call": "Door.Open", "arg": 3 }
// "SceneObject.SetActive" with a bool switches the target object itself.
struct Binding {
    Ref<SceneObject> target;
    std::string call;
    const TypeInfo* type = nullptr;  // null for the scene object's own operations
    const OpInfo* op = nullptr;
    OpArg arg;  // the argument written in the file; none means the widget's value is passed

    // Does nothing when the target or its component is gone.
    void invoke() const;
    void invoke(const OpArg& widgetValue) const;
};

// Invokes every binding of a list, in order.
void invokeAll(const std::vector<Binding>& bindings);
void invokeAll(const std::vector<Binding>& bindings, const OpArg& widgetValue);

}  // namespace platform
