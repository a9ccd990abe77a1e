/*
 * Turns JSON values from scene and settings files into field types, writes them back, and converts
 * stored operation arguments for the call. A reader reports a bad value through its FieldContext
 * and returns false; the number, asset name and colour readers touch their output only on success.
 * readBinding settles the operation first, because its argument kind decides how "arg" is read,
 * and leaves object references to deferred callbacks that write through pointers into the Binding.
 * The argAs functions take over when an operation runs, turning whatever argument was stored into
 * the type wanted.
 */
#include "Schema.h"

#include "ComponentRegistry.h"
#include "ParseNumber.h"
#include "SceneObject.h"

namespace platform {

// Matching is left to the callback, which readRef in the header builds around a dynamic_cast, so a
// component derived from the wanted type counts too. With several matches the first in component
// order wins; destroyed components are passed over, and null means none fits.
Component* findComponentOf(SceneObject& object, const std::type_info&,
                           bool (*isInstance)(const Component&)) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (!c.isDestroyed() && isInstance(c)) return &c;
    }
    return nullptr;
}

namespace codec {

namespace {
// The scene object's own operation, callable from bindings as "SceneObject.SetActive".
const OpInfo kSetActive{"SetActive", ArgKind::Bool, nullptr};
}  // namespace

// Phrased to follow "got " in the readers' messages. Lists and objects are named by kind alone, so
// a large value cannot flood a message, while numbers and strings are quoted.
std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "the string \"" + j.get<std::string>() + "\"";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + j.dump();
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

// Accepts a JSON integer or a string that parses as one. A number written with a fraction, such as
// 3.0, is stored as a float by the JSON library and so is refused, even though its value is whole.
bool readInt(const Json& j, int& out, FieldContext& ctx) {
    if (j.is_number_integer()) {
        // Both signed and unsigned JSON integers land here; anything beyond 32 bits is refused.
        if (j.is_number_unsigned()) {
            // The parser stores non-negative integers as unsigned, so they are checked in 64 bits
            // before narrowing: 3000000000 is above 2147483647 and fails instead of wrapping to a
            // negative int.
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                ctx.fail("the number " + j.dump() + " does not fit an int");
                return false;
            }
            out = static_cast<int>(u);
            return true;
        }
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            ctx.fail("the number " + j.dump() + " does not fit an int");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        if (auto v = parseInt<int>(j.get<std::string>())) {
            out = *v;
            return true;
        }
    }
    ctx.fail("expected a whole number, got " + describe(j));
    return false;
}

// Takes integers as well as fractions, and strings that parse as a number.
bool readFloat(const Json& j, float& out, FieldContext& ctx) {
    if (j.is_number()) {
        double d = j.get<double>();
        // The range is tested as a double because converting a value beyond the float range is
        // undefined: 1e39 is refused here, before the cast.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            ctx.fail("the number " + j.dump() + " does not fit a float");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        if (auto v = parseFloat<float>(j.get<std::string>())) {
            out = *v;
            return true;
        }
    }
    ctx.fail("expected a number, got " + describe(j));
    return false;
}

// The empty name passes, so a field may hold no asset. Otherwise at most 255 characters, with no
// slash at either end.
bool isValidAssetName(std::string_view s) {
    // The empty test must come before front() and back(), which are undefined on an empty view.
    bool ok = s.size() < 256 && (s.empty() || (s.front() != '/' && s.back() != '/'));
    for (char ch : s)
        ok = ok && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' ||
                    ch == '.' || ch == '/' || ch == ' ');
    // Two dots in a row are refused anywhere, so "a/../b" fails and so does "a..b"; a double slash
    // would mean an empty segment.
    return ok && s.find("..") == std::string_view::npos && s.find("//") == std::string_view::npos;
}

bool readAssetName(const Json& j, AssetName& out, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected an asset name, got " + describe(j));
        return false;
    }
    std::string s = j.get<std::string>();
    if (!isValidAssetName(s)) {
        ctx.fail("\"" + s +
                 "\" is not a valid asset name (letters, digits, _-. and / between names)");
        return false;
    }
    out.name = std::move(s);
    return true;
}

// Takes a list of three or four numbers, or a hex string. Both forms fill a local array first, so
// a bad channel leaves `out` as it was.
bool readColor(const Json& j, Color& out, FieldContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-number list gives an opaque colour. List values are not
        // clamped to 0..1.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i)
            if (!readFloat(j[i], v[i], ctx)) return false;
        out = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        float channel[4] = {1, 1, 1, 1};
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // Reads two hex digits per channel and stops at the first pair that fails. For "#ff8000"
        // the offsets are 1, 3 and 5, giving 255, 128 and 0, or 1.0, about 0.502 and 0.0; offset 7
        // ends the loop and alpha stays 1.
        for (size_t i = 0; hex && 1 + 2 * i < s.size(); ++i) {
            auto v = parseInt<unsigned>(std::string_view(s).substr(1 + 2 * i, 2), 16);
            hex = v.has_value();
            if (hex) channel[i] = *v / 255.0f;
        }
        if (!hex) {
            ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describe(j));
            return false;
        }
        out = Color{channel[0], channel[1], channel[2], channel[3]};
        return true;
    }
    ctx.fail("expected a colour ([r, g, b, a] or \"#rrggbb\"), got " + describe(j));
    return false;
}

namespace {

// Keeps what a reader had to say about one value of a settings file.
class ValueProblem : public FieldContext {
public:
    // A later message replaces an earlier one; the asset name and colour readers stop at their
    // first failure, so there is one at most.
    void fail(std::string message) override { message_ = std::move(message); }
    void deferReference(std::string, std::function<std::string(SceneObject*)>) override {}
    const TypeInfo* findType(std::string_view) const override { return nullptr; }
    std::string message_;
};

}  // namespace

// The message stays empty unless the reader failed, which is what makes an empty result mean
// success.
std::string readAssetName(const Json& j, AssetName& out) {
    ValueProblem p;
    readAssetName(j, out, p);
    return p.message_;
}

std::string readColor(const Json& j, Color& out) {
    ValueProblem p;
    readColor(j, out, p);
    return p.message_;
}

// Writes the path from the scene root, so a reference read as "#id" comes back out as a path. No
// object gives null.
Json writeRef(const SceneObject* object) {
    return object ? Json(object->path()) : Json(nullptr);
}

// A component is written as its object's path alone; readRef finds the component again by the
// field's type.
Json writeObjectRefOf(const Component* component) {
    return component ? writeRef(&component->object()) : Json(nullptr);
}

// Fills `out` step by step, so after a failure it may be partly set. On success the target, and an
// object argument, are still pending: `out` must stay at the same address until the deferred
// references are resolved.
bool readBinding(const Json& j, Binding& out, FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected a call { \"target\": ..., \"call\": \"Type.Operation\" }, got " +
                 describe(j));
        return false;
    }
    // Unknown keys are errors, so a misspelt "arg" is reported instead of the call silently
    // running without its argument.
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "call" && key != "arg") {
            ctx.fail("unknown key \"" + key + "\" in a call (expected target, call, arg)");
            return false;
        }
    auto call = j.find("call");
    if (call == j.end() || !call->is_string()) {
        ctx.fail("a call needs \"call\": \"Type.Operation\"");
        return false;
    }
    out.call = call->get<std::string>();
    // Splits at the last dot, so the operation name never contains one. "Door.Open" gives "Door"
    // and "Open"; ".Open" and "Door." are refused because one half would be empty.
    size_t dot = out.call.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == out.call.size()) {
        ctx.fail("\"" + out.call + "\" is not of the form Type.Operation");
        return false;
    }
    std::string typeName = out.call.substr(0, dot);
    std::string opName = out.call.substr(dot + 1);
    if (typeName == "SceneObject") {
        if (opName != kSetActive.name) {
            ctx.fail("SceneObject has no operation \"" + opName + "\" (it has SetActive)");
            return false;
        }
        // A null type marks a call on the object itself. kSetActive has an empty `call` function,
        // so whoever invokes the binding must test for this case and not go through op->call.
        out.type = nullptr;
        out.op = &kSetActive;
    } else {
        out.type = ctx.findType(typeName);
        if (!out.type) {
            ctx.fail("unknown component type \"" + typeName + "\" in call \"" + out.call + "\"");
            return false;
        }
        out.op = out.type->op(opName);
        if (!out.op) {
            ctx.fail(typeName + " has no operation \"" + opName + "\"");
            return false;
        }
    }
    auto target = j.find("target");
    if (target == j.end() || !target->is_string()) {
        ctx.fail("a call needs \"target\": a reference (\"#id\" or a path)");
        return false;
    }
    // Clears any earlier argument. With no "arg" key it stays empty, and the argAs functions then
    // yield 0, false, an empty string or null.
    out.arg = std::monostate{};
    if (auto arg = j.find("arg"); arg != j.end()) {
        switch (out.op->arg) {
            case ArgKind::None:
                ctx.fail(out.call + " takes no argument");
                return false;
            case ArgKind::Int: {
                int v;
                if (!readInt(*arg, v, ctx)) return false;
                out.arg = v;
                break;
            }
            case ArgKind::Float: {
                float v;
                if (!readFloat(*arg, v, ctx)) return false;
                out.arg = v;
                break;
            }
            case ArgKind::Bool:
                if (!arg->is_boolean()) {
                    ctx.fail(out.call + " takes a bool, got " + describe(*arg));
                    return false;
                }
                out.arg = arg->get<bool>();
                break;
            case ArgKind::String:
                if (!arg->is_string()) {
                    ctx.fail(out.call + " takes a string, got " + describe(*arg));
                    return false;
                }
                out.arg = arg->get<std::string>();
                break;
            case ArgKind::Object: {
                if (!arg->is_string()) {
                    ctx.fail(out.call + " takes an object reference, got " + describe(*arg));
                    return false;
                }
                // The callback replaces the whole variant value, so the argument stays empty until
                // references are resolved. A null object is accepted here, unlike for the target.
                OpArg* slot = &out.arg;
                ctx.deferReference(arg->get<std::string>(), [slot](SceneObject* o) -> std::string {
                    *slot = Ref<SceneObject>(o);
                    return {};
                });
                break;
            }
        }
    }
    Binding* self = &out;
    ctx.deferReference(target->get<std::string>(), [self](SceneObject* o) -> std::string {
        if (!o) return "a call needs a target";
        // Checked only now because the object is not known while the JSON is being read. A null
        // type skips the check, since SetActive needs no component.
        if (self->type && !o->getComponent(*self->type))
            return "has no component " + self->type->name + " to call " + self->call + " on";
        self->target = o;
        return {};
    });
    return true;
}

Json writeBinding(const Binding& b) {
    // The JSON library turns a braced list of string-keyed pairs into an object.
    Json j{{"target", writeRef(b.target.get())}, {"call", b.call}};
    // Each kind of argument is written as its own JSON type; an empty one adds no "arg" key at
    // all.
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Ref<SceneObject>>)
                j["arg"] = writeRef(v.get());
            else if constexpr (!std::is_same_v<V, std::monostate>)
                j["arg"] = v;
        },
        b.arg);
    return j;
}

// Floats round to nearest with halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Text that
// does not parse, an object or no argument gives 0.
int argAsInt(const OpArg& a) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    if (auto* v = std::get_if<float>(&a)) return static_cast<int>(std::lround(*v));
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
    if (auto* v = std::get_if<std::string>(&a)) {
        return parseInt<int>(*v).value_or(0);
    }
    return 0;
}

float argAsFloat(const OpArg& a) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return static_cast<float>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1.0f : 0.0f;
    if (auto* v = std::get_if<std::string>(&a)) {
        return parseFloat<float>(*v).value_or(0.0f);
    }
    return 0;
}

// Of strings, just "true" and "1" count as true; "True" or "2" is false, although the int 2 is
// true.
bool argAsBool(const OpArg& a) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return *v != 0;
    if (auto* v = std::get_if<float>(&a)) return *v != 0;
    if (auto* v = std::get_if<std::string>(&a)) return *v == "true" || *v == "1";
    return false;
}

std::string argAsString(const OpArg& a) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return std::to_string(*v);
    // The JSON writer gives 2.5 as "2.5", where std::to_string would give "2.500000".
    if (auto* v = std::get_if<float>(&a)) return Json(*v).dump();
    if (auto* v = std::get_if<bool>(&a)) return *v ? "true" : "false";
    return {};
}

// Does not convert: anything but an object reference gives null, as does an empty reference, so
// operations taking an object must expect null.
SceneObject* argAsObject(const OpArg& a) {
    if (auto* v = std::get_if<Ref<SceneObject>>(&a)) return v->get();
    return nullptr;
}

}  // namespace codec
}  // namespace platform
