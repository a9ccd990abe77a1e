/*
 * Lets component types declare their fields and operations once, so that scene files can be read,
 * written, copied and wired to calls without knowing the concrete class. A type's describe
 * function hands member pointers to Schema, which wraps them in type-erased functions stored as
 * FieldInfo and OpInfo; these cast the Component back to its class and pass the member to the
 * Codec for its type. Reading has two phases: plain values are stored at once, while references
 * are handed to FieldContext and assigned later through pointers to the fields, so what was read
 * must not move in between. Copying assigns first and then redirects references through a
 * RefRemap.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "Binding.h"
#include "Color.h"
#include "Component.h"
#include "Ref.h"
#include "SceneObject.h"

namespace platform {

class SceneObject;
struct TypeInfo;
// Ordered, so dumps and messages follow the order of the file.
using Json = nlohmann::ordered_json;

// Maps originals to copies while a tree is copied, so references inside it follow the copy.
struct RefRemap {
    // Both maps need every copied object and component before fields are copied: a reference whose
    // original is not found here keeps pointing at the original.
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// What a field reader reports to while a scene file is read. The loader knows where it is
// (file, object path, field) and adds that to every message.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Readers call this before returning false, so a caller seeing false need not add a message of
    // its own.
    virtual void fail(std::string message) = 0;
    // References are resolved once every object exists; `assign` receives the object named by
    // `text` (null for an empty reference) and returns an error text, or "" when it took it.
    virtual void deferReference(std::string text,
                                std::function<std::string(SceneObject*)> assign) = 0;
    // Null when no type has that name; readBinding turns that into an error.
    virtual const TypeInfo* findType(std::string_view name) const = 0;
};

// Looks a component type up from the object a reference names. Defined in SceneObject.cpp's
// neighbourhood so that this header need not include SceneObject.h.
Component* findComponentOf(SceneObject& object, const std::type_info& type,
                           bool (*isInstance)(const Component&));

namespace codec {

std::string describe(const Json& j);  // "a string \"x\"", "the number 3.5", ...
bool readInt(const Json& j, int& out, FieldContext& ctx);
bool readFloat(const Json& j, float& out, FieldContext& ctx);
bool readAssetName(const Json& j, AssetName& out, FieldContext& ctx);
// Asset names become paths under data/: plain segments of letters, digits, _-. and spaces.
bool isValidAssetName(std::string_view name);
bool readColor(const Json& j, Color& out, FieldContext& ctx);
// The same two readers for settings files, which are not scenes: why the value is not one, or
// empty when it is (and `out` has it).
std::string readAssetName(const Json& j, AssetName& out);
std::string readColor(const Json& j, Color& out);
Json writeRef(const SceneObject* object);
bool readBinding(const Json& j, Binding& out, FieldContext& ctx);
Json writeBinding(const Binding& b);

// Needs exactly N numbers. Components are stored as they are read, so a failure at the third
// leaves the first two already replaced.
template <int N>
bool readVec(const Json& j, glm::vec<N, float>& out, FieldContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        ctx.fail("expected a list of " + std::to_string(N) + " numbers, got " + describe(j));
        return false;
    }
    for (int i = 0; i < N; ++i)
        if (!readFloat(j[i], out[i], ctx)) return false;
    return true;
}

// Declared without a body, so a field of a type with no specialization fails to compile. A
// specialization supplies kind, read and write; it adds copy only if plain assignment is not
// enough, which is the case for anything that may hold references.
template <class T>
struct Codec;

template <>
struct Codec<int> {
    static std::string kind() { return "int"; }
    // The codecs take the destination first while the free readers take the JSON first, hence the
    // swapped arguments here and below.
    static bool read(int& v, const Json& j, FieldContext& c) { return readInt(j, v, c); }
    static Json write(const int& v) { return v; }
};
template <>
struct Codec<float> {
    static std::string kind() { return "float"; }
    static bool read(float& v, const Json& j, FieldContext& c) { return readFloat(j, v, c); }
    static Json write(const float& v) { return v; }
};
template <>
struct Codec<bool> {
    static std::string kind() { return "bool"; }
    // Strict, unlike the numeric readers: 0, 1 and "true" are refused.
    static bool read(bool& v, const Json& j, FieldContext& c) {
        if (!j.is_boolean()) {
            c.fail("expected true or false, got " + describe(j));
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static Json write(const bool& v) { return v; }
};
template <>
struct Codec<std::string> {
    static std::string kind() { return "string"; }
    static bool read(std::string& v, const Json& j, FieldContext& c) {
        if (!j.is_string()) {
            c.fail("expected a string, got " + describe(j));
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};
// One specialization covers every float vector length; N is deduced from the glm type.
template <int N>
struct Codec<glm::vec<N, float>> {
    static std::string kind() { return "vector of " + std::to_string(N); }
    static bool read(glm::vec<N, float>& v, const Json& j, FieldContext& c) {
        return readVec<N>(j, v, c);
    }
    static Json write(const glm::vec<N, float>& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct Codec<Color> {
    static std::string kind() { return "colour"; }
    static bool read(Color& v, const Json& j, FieldContext& c) { return readColor(j, v, c); }
    // Always a list of four numbers, which readColor accepts; a colour read from a hex string is
    // therefore not written back as hex.
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct Codec<AssetName> {
    static std::string kind() { return "asset name"; }
    static bool read(AssetName& v, const Json& j, FieldContext& c) {
        return readAssetName(j, v, c);
    }
    static Json write(const AssetName& v) { return v.name; }
};
template <>
struct Codec<Binding> {
    static std::string kind() { return "binding"; }
    static bool read(Binding& v, const Json& j, FieldContext& c) { return readBinding(j, v, c); }
    static Json write(const Binding& v) { return writeBinding(v); }
    // Redirects the target and an object argument separately, since either may lie inside the
    // copied tree while the other lies outside. The call name, type and operation are shared with
    // the source as they are.
    static void copy(Binding& dst, const Binding& src, const RefRemap& map) {
        dst = src;
        if (auto it = map.objects.find(src.target.get()); it != map.objects.end())
            dst.target = it->second;
        if (auto* o = std::get_if<Ref<SceneObject>>(&src.arg))
            if (auto it = map.objects.find(o->get()); it != map.objects.end())
                dst.arg = Ref<SceneObject>(it->second);
    }
};

// JSON null clears the reference at once; a string is only queued, and the field keeps its old
// value until the callback runs. A true result therefore does not yet mean that the object exists.
template <class T>
bool readRef(Ref<T>& v, const Json& j, FieldContext& c) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) {
        c.fail("expected a reference (\"#id\" or a path), got " + describe(j));
        return false;
    }
    // Captured as a raw pointer, so the field must stay where it is until references are resolved.
    Ref<T>* slot = &v;
    c.deferReference(j.get<std::string>(), [slot](SceneObject* target) -> std::string {
        if (!target) {
            slot->reset();
            return {};
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            slot->reset(target);
            return {};
        } else {
            // The lambda captures nothing, so it converts to the plain function pointer
            // findComponentOf takes. Being a dynamic_cast, it also accepts types derived from T.
            Component* found = findComponentOf(*target, typeid(T), [](const Component& c) {
                return dynamic_cast<const T*>(&c) != nullptr;
            });
            if (!found) return "has no component of the referenced type";
            // The static_cast relies on the check just made by findComponentOf.
            slot->reset(static_cast<T*>(found));
            return {};
        }
    });
    return true;
}

Json writeObjectRefOf(const Component* component);

template <class T>
struct Codec<Ref<T>> {
    static std::string kind() {
        return std::is_same_v<T, SceneObject> ? "object reference" : "component reference";
    }
    static bool read(Ref<T>& v, const Json& j, FieldContext& c) { return readRef(v, j, c); }
    static Json write(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return writeRef(v.get());
        else
            return writeObjectRefOf(v.get());
    }
    // Assigning first keeps references that lead out of the copied tree, such as one to a shared
    // manager object; those found in the map are then moved to the copy.
    static void copy(Ref<T>& dst, const Ref<T>& src, const RefRemap& map) {
        dst = src;
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (auto it = map.objects.find(src.get()); it != map.objects.end()) dst = it->second;
        } else {
            // The cast down to T assumes that each mapped copy has the same type as its original,
            // as the map itself records only Component pointers.
            if (auto it = map.components.find(src.get()); it != map.components.end())
                dst = static_cast<T*>(it->second);
        }
    }
};

template <class E>
struct Codec<std::vector<E>> {
    static std::string kind() { return "list of " + Codec<E>::kind(); }
    static bool read(std::vector<E>& v, const Json& j, FieldContext& c) {
        if (!j.is_array()) {
            c.fail("expected a list, got " + describe(j));
            return false;
        }
        // Clearing before resizing makes every element start from its defaults; otherwise struct
        // elements with absent keys would keep values from the old list.
        v.clear();
        v.resize(j.size());  // sized once: deferred references point into it
        for (size_t i = 0; i < j.size(); ++i)
            if (!Codec<E>::read(v[i], j[i], c)) return false;
        return true;
    }
    static Json write(const std::vector<E>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<E>::write(e));
        return a;
    }
    // Makes dst the same length as src, dropping surplus elements, then copies one by one so that
    // references inside elements are redirected too.
    static void copy(std::vector<E>& dst, const std::vector<E>& src, const RefRemap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) copyValue(dst[i], src[i], map);
    }
    // Picks the codec's copy when it has one and assigns otherwise. The free copyValue with the
    // same job is declared only further down, so it is not visible from here.
    template <class X>
    static void copyValue(X& d, const X& s, const RefRemap& map) {
        if constexpr (requires { Codec<X>::copy(d, s, map); })
            Codec<X>::copy(d, s, map);
        else
            d = s;
    }
};

// A plain struct held in a component's field (a list of zones per mode, a table of slots):
//
//   struct Zones {
//       std::vector<Ref<SceneObject>> zones;
//       static void describe(StructSchema<Zones>& s) { s.field("zones", &Zones::zones); }
//   };
//
// In scene files it is an object of its fields; absent fields keep their defaults.
template <class T>
class StructSchema {
public:
    // One member of T with its type erased: the functions take the whole struct and reach the
    // member through the pointer they captured.
    struct Field {
        std::string name;
        std::function<bool(T&, const Json&, FieldContext&)> read;
        std::function<Json(const T&)> write;
        std::function<void(T&, const T&, const RefRemap&)> copy;
    };

    template <class M>
    StructSchema& field(std::string name, M T::*m);

    std::vector<Field> fields;
};

// Holds for a type whose static describe accepts a StructSchema of that type, which is what
// selects the struct codec below. A component's describe takes a Schema instead and does not
// match.
template <class T>
concept DescribedStruct = requires(StructSchema<T>& s) {
    T::describe(s);
};

template <DescribedStruct T>
const StructSchema<T>& structSchema() {
    // Built on first use and kept for the life of the program, so describe runs once per type;
    // initialization of a local static is thread-safe.
    static const StructSchema<T> schema = [] {
        StructSchema<T> s;
        T::describe(s);
        return s;
    }();
    return schema;
}

template <DescribedStruct T>
struct Codec<T> {
    static std::string kind() { return "object"; }
    static bool read(T& v, const Json& j, FieldContext& c) {
        if (!j.is_object()) {
            c.fail("expected an object of fields, got " + describe(j));
            return false;
        }
        const auto& schema = structSchema<T>();
        // Walks the keys in the file, not the declared fields, so absent fields are left untouched
        // and an unknown key is an error listing the known names. Fields before a failing key stay
        // changed.
        for (const auto& [key, value] : j.items()) {
            auto f = std::find_if(schema.fields.begin(), schema.fields.end(),
                                  [&k = key](const auto& x) { return x.name == k; });
            if (f == schema.fields.end()) {
                std::string known;
                for (const auto& x : schema.fields) known += (known.empty() ? "" : ", ") + x.name;
                c.fail("unknown key \"" + key + "\" (expected " + known + ")");
                return false;
            }
            if (!f->read(v, value, c)) return false;
        }
        return true;
    }
    // Writes every declared field, including those still at their defaults, in the order describe
    // added them.
    static Json write(const T& v) {
        Json o = Json::object();
        for (const auto& f : structSchema<T>().fields) o[f.name] = f.write(v);
        return o;
    }
    static void copy(T& dst, const T& src, const RefRemap& map) {
        for (const auto& f : structSchema<T>().fields) f.copy(dst, src, map);
    }
};

// The entry point for copying a field of any type: lists, structs, bindings and references go
// through their codec, and plain values such as int or Color are assigned.
template <class T>
void copyValue(T& dst, const T& src, const RefRemap& map) {
    if constexpr (requires { Codec<T>::copy(dst, src, map); })
        Codec<T>::copy(dst, src, map);
    else
        dst = src;
}

// Defined down here because copyValue must be declared first: for a member such as an int,
// argument-dependent lookup would not find it later.
template <class T>
template <class M>
StructSchema<T>& StructSchema<T>::field(std::string name, M T::*m) {
    fields.push_back(
        {std::move(name),
         [m](T& v, const Json& j, FieldContext& c) { return Codec<M>::read(v.*m, j, c); },
         [m](const T& v) { return Codec<M>::write(v.*m); },
         [m](T& d, const T& s, const RefRemap& map) { copyValue(d.*m, s.*m, map); }});
    return *this;
}

// Maps an operation's parameter type to the argument kind the loader checks for. Having no general
// definition, it makes an operation with another parameter type, such as double, fail to compile.
template <class A>
struct ArgOf;
template <>
struct ArgOf<void> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgOf<SceneObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
};
template <>
struct ArgOf<Ref<SceneObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
};

// The argument converted to what the operation takes (a widget's float for an int op, ...).
int argAsInt(const OpArg& a);
float argAsFloat(const OpArg& a);
bool argAsBool(const OpArg& a);
std::string argAsString(const OpArg& a);
SceneObject* argAsObject(const OpArg& a);

// Chosen at compile time by the operation's parameter type. The last branch serves
// Ref<SceneObject>, the one remaining type that ArgOf allows.
template <class A>
A argAs(const OpArg& a) {
    if constexpr (std::is_same_v<A, int>)
        return argAsInt(a);
    else if constexpr (std::is_same_v<A, float>)
        return argAsFloat(a);
    else if constexpr (std::is_same_v<A, bool>)
        return argAsBool(a);
    else if constexpr (std::is_same_v<A, std::string>)
        return argAsString(a);
    else if constexpr (std::is_same_v<A, SceneObject*>)
        return argAsObject(a);
    else
        return Ref<SceneObject>(argAsObject(a));
}

// Takes a member function pointer apart into its class and parameter type. Only functions with no
// parameter or one match; a noexcept function does not, since noexcept is part of its type.
template <class F>
struct MemberFn;
template <class R, class C>
struct MemberFn<R (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class R, class C, class A>
struct MemberFn<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
template <class R, class C>
struct MemberFn<R (C::*)() const> : MemberFn<R (C::*)()> {};
template <class R, class C, class A>
struct MemberFn<R (C::*)(A) const> : MemberFn<R (C::*)(A)> {};

}  // namespace codec

using codec::StructSchema;

// A field of a component with its type erased. The functions cast without checking, so they must
// be given components of the class whose schema made the entry, or of one derived from it; for
// copy that goes for both.
struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<bool(Component&, const Json&, FieldContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component&, const Component&, const RefRemap&)> copy;
};

// An operation a binding can call. `arg` tells the loader what JSON to accept, and `call` converts
// the stored argument again, so an int argument still works for an operation taking a float.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// What the scene loader may set and call on a component type:
//
//   void Door::describe(Schema<Door>& s) {
//       s.field("speed", &Door::speed).op("Open", &Door::Open);
//   }
template <class C>
class Schema {
public:
    // Keeps references and appends to the caller's vectors, which must outlive the schema object;
    // the entries themselves do not depend on it.
    Schema(std::vector<FieldInfo>& fields, std::vector<OpInfo>& ops) : fields_(fields), ops_(ops) {}

    // B is separate from C because &Door::speed has the base class's member type when speed is
    // inherited.
    template <class M, class B>
    Schema& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        // A pointer to a base member converts implicitly to one of the derived class, so the
        // functions below need to know only C.
        M C::*m = member;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = codec::Codec<M>::kind();
        f.read = [m](Component& c, const Json& j, FieldContext& ctx) {
            return codec::Codec<M>::read(static_cast<C&>(c).*m, j, ctx);
        };
        f.write = [m](const Component& c) {
            return codec::Codec<M>::write(static_cast<const C&>(c).*m);
        };
        f.copy = [m](Component& dst, const Component& src, const RefRemap& map) {
            codec::copyValue(static_cast<C&>(dst).*m, static_cast<const C&>(src).*m, map);
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    // An enum field, written in scene files by the names given (in the enum's order).
    template <class E, class B>
    requires std::is_enum_v<E> Schema& field(std::string name, E B::*member,
                                             std::vector<std::string> names) {
        // Names map to values by position: with names {"Slide", "Swing"}, "Swing" is index 1 and
        // becomes the value 1. The enumerators must therefore run from 0 without gaps, in the same
        // order as the names.
        E C::*m = member;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = "one of";
        for (const auto& n : names) f.kind += " " + n;
        // The names are copied into the function, as the parameter is gone by the time a scene is
        // read.
        f.read = [m, names](Component& c, const Json& j, FieldContext& ctx) {
            if (j.is_string())
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == j.get<std::string>()) {
                        static_cast<C&>(c).*m = static_cast<E>(i);
                        return true;
                    }
            std::string all;
            for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
            ctx.fail("expected one of " + all + ", got " + codec::describe(j));
            return false;
        };
        f.write = [m, names](const Component& c) -> Json {
            auto i = static_cast<size_t>(static_cast<const C&>(c).*m);
            // A value beyond the names is written as its number, so it still shows up in a dump.
            return i < names.size() ? Json(names[i]) : Json(static_cast<int>(i));
        };
        f.copy = [m](Component& dst, const Component& src, const RefRemap&) {
            static_cast<C&>(dst).*m = static_cast<const C&>(src).*m;
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    // Accepts inherited and const functions, and discards a returned value. The argument is
    // converted on each call, not when the binding is read.
    template <class F>
    Schema& op(std::string name, F fn) {
        using Traits = codec::MemberFn<F>;
        using B = typename Traits::Class;
        using A = typename Traits::Arg;
        static_assert(std::is_base_of_v<B, C>);
        OpInfo o;
        o.name = std::move(name);
        o.arg = codec::ArgOf<A>::kind;
        o.call = [fn](Component& c, const OpArg& arg) {
            if constexpr (std::is_void_v<A>)
                (static_cast<C&>(c).*fn)();
            else
                (static_cast<C&>(c).*fn)(codec::argAs<A>(arg));
        };
        ops_.push_back(std::move(o));
        return *this;
    }

    // Takes every field and operation a base component declares.
    template <class B>
    Schema& base() {
        static_assert(std::is_base_of_v<B, C>);
        // Shares this schema's vectors, so the base's entries land in the same lists at the point
        // where base is called. They cast to B, which holds for a C as well.
        Schema<B> inner(fields_, ops_);
        B::describe(inner);
        return *this;
    }

private:
    std::vector<FieldInfo>& fields_;
    std::vector<OpInfo>& ops_;
};

}  // namespace platform
