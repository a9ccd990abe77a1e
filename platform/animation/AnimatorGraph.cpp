/*
 * Turns a controller's JSON into an `AnimatorGraph`, or into an error message and no graph.
 * `parse` reads parameters, then states, then the default, then transitions, because later parts
 * name things from earlier ones and are looked up in the graph as it stands so far. The `read...`
 * helpers each fill one record and return an empty string on success or the message on failure;
 * the first failure ends the parse. Names of states and parameters are resolved to indices on the
 * way, so the lists must keep their order once the graph is built.
 */
#include "AnimatorGraph.h"

#include <cmath>

#include "AnimationClip.h"
#include "AnimationSource.h"

namespace platform {

namespace {

// Refusing unknown keys makes a misspelt optional key an error instead of a silently used default:
// `{"nam": "x"}` gives `unknown key "nam" in a parameter (expected name, type, default)`. Callers
// check that `j` is an object first.
std::string checkKeys(const Json& j, std::initializer_list<const char*> allowed,
                      std::string_view what) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            return "unknown key \"" + key + "\" in " + std::string(what) + " (expected " + list +
                   ")";
        }
    }
    return {};
}

// Sees one parameter alone, so a duplicate name is left for `parse` to find.
std::string readParameter(const Json& j, AnimatorParameter& p) {
    if (!j.is_object()) return "a parameter is an object, got " + codec::describe(j);
    if (auto e = checkKeys(j, {"name", "type", "default"}, "a parameter"); !e.empty()) return e;
    auto name = j.find("name");
    // The tests stand in this order because `get<std::string>()` throws on a value that is not a
    // string.
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        return "a parameter needs a \"name\"";
    p.name = name->get<std::string>();
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return "parameter \"" + p.name + "\" needs a type";
    if (*type == "bool")
        p.type = ParameterType::Bool;
    else if (*type == "trigger")
        p.type = ParameterType::Trigger;
    else if (*type == "float")
        p.type = ParameterType::Float;
    else
        return "parameter \"" + p.name + "\": the type is bool, trigger or float, got " +
               codec::describe(*type);
    // Comes after the type, which decides what fits: a float takes a finite number, a bool or
    // trigger only true or false, stored as 1 or 0. A bool with `"default": 1` is refused. Without
    // the key, `initial` stays 0.
    if (auto d = j.find("default"); d != j.end()) {
        if (p.type == ParameterType::Float && isFiniteNumber(*d))
            p.initial = d->get<float>();
        else if (p.type != ParameterType::Float && d->is_boolean())
            p.initial = d->get<bool>() ? 1.0f : 0.0f;
        else
            return "parameter \"" + p.name + "\": the default does not fit its type";
    }
    return {};
}

// The type of the named parameter, not the keys present, decides which comparison is allowed, so
// the parameters must be in `g` already.
std::string readCondition(const Json& j, const AnimatorGraph& g, AnimatorCondition& c) {
    if (!j.is_object()) return "a condition is an object, got " + codec::describe(j);
    if (auto e = checkKeys(j, {"parameter", "is", "greater", "less"}, "a condition"); !e.empty())
        return e;
    auto name = j.find("parameter");
    if (name == j.end() || !name->is_string()) return "a condition needs a \"parameter\"";
    int index = g.findParameter(name->get<std::string>());
    // Tested before the cast, which would turn -1 into a huge index.
    if (index < 0) return "a condition names no parameter: " + codec::describe(*name);
    c.parameter = static_cast<size_t>(index);
    const AnimatorParameter& p = g.parameters[c.parameter];
    auto is = j.find("is");
    auto greater = j.find("greater");
    auto less = j.find("less");
    switch (p.type) {
        case ParameterType::Trigger:
            if (is != j.end() || greater != j.end() || less != j.end())
                return "trigger \"" + p.name + "\" takes no comparison";
            c.mode = ConditionMode::Triggered;
            return {};
        case ParameterType::Bool:
            if (is == j.end() || !is->is_boolean() || greater != j.end() || less != j.end())
                return "bool \"" + p.name + "\" is compared with \"is\": true or false";
            c.mode = is->get<bool>() ? ConditionMode::IsTrue : ConditionMode::IsFalse;
            return {};
        case ParameterType::Float: {
            bool above = greater != j.end();
            // Points at the "greater" value if there is one, else at "less", else nowhere.
            const Json* bound = above ? &*greater : less != j.end() ? &*less : nullptr;
            // Exactly one bound is allowed: `{"greater": 0.1, "less": 2}` fails because `above` is
            // true while "less" is there too. A null `bound` is caught first, before it is
            // dereferenced.
            if (!bound || (above && less != j.end()) || is != j.end() || !isFiniteNumber(*bound))
                return "float \"" + p.name + "\" is compared with one of \"greater\" or \"less\"";
            c.mode = above ? ConditionMode::Greater : ConditionMode::Less;
            c.threshold = bound->get<float>();
            return {};
        }
    }
    // Reached only by a type value outside the enum, as each case above returns.
    return "unknown parameter type";
}

// `g` holds the parameters and the states read before this one, which is what the duplicate check
// and `speedParameter` need. The name "*" is refused since `readTransition` takes it as any state.
std::string readState(const Json& j, const AnimatorGraph& g, AnimatorState& s) {
    if (!j.is_object()) return "a state is an object, got " + codec::describe(j);
    if (auto e = checkKeys(j, {"name", "clip", "speed", "speedParameter"}, "a state"); !e.empty())
        return e;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty() ||
        name->get<std::string>() == "*")
        return "a state needs a \"name\" (\"*\" means any state)";
    s.name = name->get<std::string>();
    if (g.findState(s.name) >= 0) return "two states are named \"" + s.name + "\"";
    // Without a "clip" the source stays empty, which is a valid state. A read error gets the
    // state's name in front, so the message tells where to look.
    if (auto clip = j.find("clip"); clip != j.end()) {
        std::string error;
        if (!s.clip.read(*clip, error, s.name)) return "state \"" + s.name + "\": " + error;
    }
    if (auto speed = j.find("speed"); speed != j.end()) {
        if (!isFiniteNumber(*speed)) return "state \"" + s.name + "\": speed is a number";
        s.speed = speed->get<float>();
    }
    if (auto p = j.find("speedParameter"); p != j.end()) {
        // A value that is not a string becomes -1 and so shares the error for an unknown name. The
        // test for below 0 must come first in the condition below, as -1 cannot index
        // `parameters`.
        s.speedParameter = p->is_string() ? g.findParameter(p->get<std::string>()) : -1;
        if (s.speedParameter < 0 ||
            g.parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float)
            return "state \"" + s.name + "\": speedParameter names no float parameter";
    }
    return {};
}

// Runs once the states are complete, so a transition may name one listed later than its "from"
// state, or the same state at both ends.
std::string readTransition(const Json& j, const AnimatorGraph& g, AnimatorTransition& t) {
    if (!j.is_object()) return "a transition is an object, got " + codec::describe(j);
    if (auto e = checkKeys(j, {"from", "to", "conditions", "duration", "exitTime"}, "a transition");
        !e.empty())
        return e;
    auto from = j.find("from");
    auto to = j.find("to");
    if (from == j.end() || !from->is_string() || to == j.end() || !to->is_string())
        return "a transition needs \"from\" and \"to\" state names";
    // For "*", `from` keeps `kAnyState`. That is -1, the same number `findState` returns for an
    // unknown name, so the check for failure has to stay inside this branch.
    if (*from != "*") {
        t.from = g.findState(from->get<std::string>());
        if (t.from < 0) return "a transition from an unknown state " + codec::describe(*from);
    }
    int target = g.findState(to->get<std::string>());
    if (target < 0) return "a transition to an unknown state " + codec::describe(*to);
    t.to = static_cast<size_t>(target);
    if (auto d = j.find("duration"); d != j.end()) {
        if (!isFiniteNumber(*d) || d->get<float>() < 0)
            return "a transition's duration is seconds, not negative";
        t.duration = d->get<float>();
    }
    // Negative values are refused because -1 stands for no exit time. An explicit 0 therefore
    // counts as given, and is enough to pass the last check without conditions.
    if (auto e = j.find("exitTime"); e != j.end()) {
        if (!isFiniteNumber(*e) || e->get<float>() < 0)
            return "a transition's exitTime is a normalised time, not negative";
        t.exitTime = e->get<float>();
    }
    if (auto cs = j.find("conditions"); cs != j.end()) {
        if (!cs->is_array()) return "a transition's conditions are a list";
        // One bad condition fails the whole transition; good ones are kept in file order.
        for (const auto& cj : *cs) {
            AnimatorCondition c;
            if (auto e = readCondition(cj, g, c); !e.empty()) return e;
            t.conditions.push_back(c);
        }
    }
    // Neither would leave the state on every frame.
    if (t.conditions.empty() && t.exitTime < 0)
        return "a transition needs conditions or an exitTime";
    return {};
}

}  // namespace

// Returns the index of the first exact match, or -1. While `parse` is running it sees only the
// states added so far.
int AnimatorGraph::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works as `findState` does; callers must test for -1 before using the result as an index.
int AnimatorGraph::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// On failure sets `error` and returns null, dropping the partly built graph; on success `error` is
// left as it was. The fallback name is not used, since a graph holds no name of its own.
std::shared_ptr<const AnimatorGraph> AnimatorGraph::parse(const Json& j, std::string_view,
                                                          std::string& error) {
    // The return type is spelled out because `nullptr` alone would make the lambda return
    // `std::nullptr_t`.
    auto fail = [&](std::string message) -> std::shared_ptr<const AnimatorGraph> {
        error = std::move(message);
        return nullptr;
    };
    if (!j.is_object()) return fail("a controller is an object, got " + codec::describe(j));
    if (auto e = checkKeys(j, {"parameters", "states", "default", "transitions"}, "a controller");
        !e.empty())
        return fail(e);
    auto g = std::make_shared<AnimatorGraph>();
    // Gives the value under a key, or null if the key is absent. It checks no type, so callers do.
    // The pointer leads into `j`, not to a copy.
    auto list = [&](const char* key) -> const Json* {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    };
    if (const Json* ps = list("parameters")) {
        if (!ps->is_array()) return fail("\"parameters\" is a list");
        for (const auto& pj : *ps) {
            AnimatorParameter p;
            if (auto e = readParameter(pj, p); !e.empty()) return fail(e);
            // Checked before the push, or the parameter would find itself.
            if (g->findParameter(p.name) >= 0)
                return fail("two parameters are named \"" + p.name + "\"");
            g->parameters.push_back(std::move(p));
        }
    }
    const Json* ss = list("states");
    // At least one state is required, so `defaultState`, 0 unless "default" is given, is a valid
    // index.
    if (!ss || !ss->is_array() || ss->empty()) return fail("a controller needs a list of states");
    for (const auto& sj : *ss) {
        AnimatorState s;
        // The state is added only after it has been read, so the duplicate check inside compares
        // it with earlier states alone.
        if (auto e = readState(sj, *g, s); !e.empty()) return fail(e);
        g->states.push_back(std::move(s));
    }
    if (const Json* d = list("default")) {
        // A "default" that is not a string takes the same path as an unknown name.
        int index = d->is_string() ? g->findState(d->get<std::string>()) : -1;
        if (index < 0) return fail("\"default\" names no state: " + codec::describe(*d));
        g->defaultState = static_cast<size_t>(index);
    }
    if (const Json* ts = list("transitions")) {
        if (!ts->is_array()) return fail("\"transitions\" is a list");
        for (const auto& tj : *ts) {
            AnimatorTransition t;
            if (auto e = readTransition(tj, *g, t); !e.empty()) return fail(e);
            g->transitions.push_back(std::move(t));
        }
    }
    return g;
}

}  // namespace platform
