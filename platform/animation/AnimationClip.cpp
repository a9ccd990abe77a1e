/*
 * Turns clip JSON into an AnimationClip and samples its curves at a given time. parse walks the
 * clip's keys and hands each curve to readCurve, which passes its values to readKeyValue, and each
 * event to readEvent. These helpers return an empty string on success, and the first message ends
 * the parse with null. The sampling methods do no checks of their own: they rely on parsed curves
 * having at least one key, times that never decrease, and one value for each time.
 */
#include "AnimationClip.h"
#include "AnimationSource.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/runtime/ComponentRegistry.h"

namespace platform {

namespace {

struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
// The names are matched exactly, case included. The "unknown property" message in readCurve spells
// out the same list and has to change along with this table.
constexpr PropertyName kProperties[] = {
    {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
    {"scale", AnimatedProperty::Scale},       {"alpha", AnimatedProperty::Alpha},
    {"sprite", AnimatedProperty::Sprite},     {"active", AnimatedProperty::Active},
};

// Where t falls between keys: the key before it and how far towards the next.
std::pair<size_t, float> span(const std::vector<float>& times, float t) {
    // At or before the first key, the first key holds. A fraction of 0 also tells callers not to
    // read the following key, which may not exist.
    if (times.size() < 2 || t <= times.front()) return {0, 0.0f};
    if (t >= times.back()) return {times.size() - 1, 0.0f};
    // upper_bound finds the first key later than t, and the one before it starts the span. With
    // times 0, 0.3, 1.2 and t = 0.6 it finds index 2, so i = 1 and the fraction is 0.3 / 0.9,
    // about 0.33.
    size_t i = std::upper_bound(times.begin(), times.end(), t) - times.begin() - 1;
    float gap = times[i + 1] - times[i];
    return {i, gap > 0 ? (t - times[i]) / gap : 1.0f};
}

// Checks one key's value and appends it to the list that suits the curve's property: vectors,
// numbers or sprites. c.property must already be set. One success appends exactly one value, which
// keeps that list in step with c.times.
std::string readKeyValue(AnimationCurve& c, const Json& v) {
    switch (c.property) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Scale: {
            if (!v.is_array() || v.size() != 3 || !isFiniteNumber(v[0]) || !isFiniteNumber(v[1]) ||
                !isFiniteNumber(v[2]))
                return "expected a key value of 3 numbers, got " + codec::describe(v);
            c.vectors.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
            return {};
        }
        case AnimatedProperty::Alpha:
            if (!isFiniteNumber(v)) return "expected an alpha number, got " + codec::describe(v);
            c.numbers.push_back(v.get<float>());
            return {};
        case AnimatedProperty::Active:
            if (!v.is_boolean()) return "expected true or false, got " + codec::describe(v);
            // Active flags share the numbers list with alpha, as 1 or 0; numberAt steps between
            // them instead of blending.
            c.numbers.push_back(v.get<bool>() ? 1.0f : 0.0f);
            return {};
        case AnimatedProperty::Sprite:
            if (!v.is_string() || !codec::isValidAssetName(v.get<std::string>()))
                return "expected a sprite name, got " + codec::describe(v);
            c.sprites.push_back(v.get<std::string>());
            return {};
    }
    return "unknown property";
}

std::string readCurve(const Json& j, AnimationCurve& c) {
    if (!j.is_object()) return "a curve is an object, got " + codec::describe(j);
    // Unknown keys are refused, so a misspelt "keys" or "path" is reported by name and not passed
    // over.
    for (const auto& [key, value] : j.items())
        if (key != "path" && key != "property" && key != "keys")
            return "unknown key \"" + key + "\" in a curve (expected path, property, keys)";
    if (auto p = j.find("path"); p != j.end()) {
        if (!p->is_string()) return "a curve's path is a string, got " + codec::describe(*p);
        c.path = p->get<std::string>();
    }
    auto prop = j.find("property");
    if (prop == j.end() || !prop->is_string()) return "a curve needs a \"property\"";
    auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                              [&](const PropertyName& p) { return *prop == p.name; });
    if (known == std::end(kProperties))
        return "unknown property " + codec::describe(*prop) +
               " (expected position, rotation, scale, alpha, sprite, active)";
    // The property is settled before any key is read, because it decides what a key's value must
    // look like; the order within the JSON object does not matter.
    c.property = known->property;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        return "a curve needs \"keys\": a list of [time, value]";
    for (const auto& k : *keys) {
        if (!k.is_array() || k.size() != 2 || !isFiniteNumber(k[0]))
            return "a key is [time, value], got " + codec::describe(k);
        float t = k[0].get<float>();
        if (t < 0) return "a key's time is not negative, got " + codec::describe(k[0]);
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, the value runs up
        // to the second key and goes on from the third.
        if (!c.times.empty() && t < c.times.back()) return "keys are in order of time";
        // The time goes in before its value is checked. A bad value leaves the curve uneven, but
        // parse then drops the whole clip.
        c.times.push_back(t);
        if (std::string e = readKeyValue(c, k[1]); !e.empty()) return e;
    }
    return {};
}

std::string readEvent(const Json& j, AnimationEvent& e) {
    if (!j.is_object()) return "an event is an object, got " + codec::describe(j);
    for (const auto& [key, value] : j.items())
        if (key != "time" && key != "call" && key != "arg")
            return "unknown key \"" + key + "\" in an event (expected time, call, arg)";
    auto time = j.find("time");
    if (time == j.end() || !isFiniteNumber(*time) || time->get<float>() < 0)
        return "an event needs a \"time\" that is not negative";
    e.time = time->get<float>();
    auto call = j.find("call");
    if (call == j.end() || !call->is_string() || call->get<std::string>().empty())
        return "an event needs a \"call\": \"Type.Operation\" or an operation name";
    e.call = call->get<std::string>();
    // The last dot splits the call: "Door.Opened" gives type "Door" and operation "Opened".
    // Without a dot the whole text is the operation and type stays null.
    size_t dot = e.call.rfind('.');
    e.operation = dot == std::string::npos ? e.call : e.call.substr(dot + 1);
    const OpInfo* op = nullptr;
    if (dot != std::string::npos) {
        std::string typeName = e.call.substr(0, dot);
        // The lookup happens while parsing, so a component type must be registered before a clip
        // that names it is read.
        e.type = ComponentRegistry::instance().find(typeName);
        if (!e.type) return "unknown component type \"" + typeName + "\" in \"" + e.call + "\"";
        op = e.type->op(e.operation);
        if (!op) return typeName + " has no operation \"" + e.operation + "\"";
    }
    if (auto arg = j.find("arg"); arg != j.end()) {
        // Only a call with a type can be checked here; for a bare name, op is null and the
        // argument is accepted unchecked.
        if (op && op->arg == ArgKind::None) return e.call + " takes no argument";
        if (arg->is_boolean())
            e.arg = arg->get<bool>();
        else if (arg->is_number_integer() && arg->get<double>() >= INT_MIN &&
                 arg->get<double>() <= INT_MAX)
            e.arg = arg->get<int>();
        else if (isFiniteNumber(*arg))
            e.arg = arg->get<float>();
        else if (arg->is_string())
            e.arg = arg->get<std::string>();
        else
            return "an event's arg is a number, a bool or a string, got " + codec::describe(*arg);
    }
    return {};
}

}  // namespace

// For position, rotation and scale curves only, as other properties leave vectors empty.
glm::vec3 AnimationCurve::vectorAt(float t) const {
    auto [i, f] = span(times, t);
    // On the last key there is no vectors[i + 1], and span gives a fraction of 0 there.
    if (f == 0.0f) return vectors[i];
    return glm::mix(vectors[i], vectors[i + 1], f);
}

// For alpha and active curves; a sprite curve has no numbers and is read through keyAt. Alpha
// going from 0 at time 0 to 1 at time 2 gives 0.25 at t = 0.5.
float AnimationCurve::numberAt(float t) const {
    if (stepped()) return numbers[keyAt(t)];
    auto [i, f] = span(times, t);
    if (f == 0.0f) return numbers[i];
    return numbers[i] + (numbers[i + 1] - numbers[i]) * f;
}

size_t AnimationCurve::keyAt(float t) const {
    size_t after = std::upper_bound(times.begin(), times.end(), t) - times.begin();
    // A key takes effect exactly at its time: with times 0 and 0.5, t = 0.5 gives after = 2 and so
    // key 1. The test for 0 keeps the unsigned subtraction from wrapping when t is before the
    // first key.
    return after == 0 ? 0 : after - 1;
}

std::shared_ptr<const AnimationClip> AnimationClip::parse(const Json& j,
                                                          std::string_view fallbackName,
                                                          std::string& error) {
    auto fail = [&](std::string message) -> std::shared_ptr<const AnimationClip> {
        error = std::move(message);
        return nullptr;
    };
    if (!j.is_object()) return fail("a clip is an object, got " + codec::describe(j));
    auto clip = std::make_shared<AnimationClip>();
    // The fallback goes in first and a "name" key replaces it. An explicit empty name is not
    // rescued by the fallback and fails below.
    clip->name = fallbackName;
    bool lengthGiven = false;
    for (const auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string()) return fail("a clip's name is a string");
            clip->name = value.get<std::string>();
        } else if (key == "loop") {
            if (!value.is_boolean()) return fail("\"loop\" is true or false");
            clip->loop = value.get<bool>();
        } else if (key == "length") {
            if (!isFiniteNumber(value) || value.get<float>() < 0)
                return fail("\"length\" is a number of seconds, not negative");
            clip->length = value.get<float>();
            // Remembered apart from the value, so that a written length of 0 is not taken for a
            // missing one.
            lengthGiven = true;
        } else if (key == "curves") {
            if (!value.is_array()) return fail("\"curves\" is a list");
            for (const auto& c : value) {
                AnimationCurve curve;
                if (std::string e = readCurve(c, curve); !e.empty()) return fail(e);
                clip->curves.push_back(std::move(curve));
            }
        } else if (key == "events") {
            if (!value.is_array()) return fail("\"events\" is a list");
            for (const auto& e : value) {
                AnimationEvent event;
                if (std::string problem = readEvent(e, event); !problem.empty())
                    return fail(problem);
                clip->events.push_back(std::move(event));
            }
        } else {
            return fail("unknown key \"" + key +
                        "\" in a clip (expected name, loop, length, curves, events)");
        }
    }
    if (clip->name.empty()) return fail("a clip needs a \"name\"");
    // Events may be written in any order. The stable sort keeps file order among events that share
    // a time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    if (!lengthGiven) {
        // back() needs at least one key, which readCurve guarantees. A last key at 0.3 and a last
        // event at 0.5 give a length of 0.5.
        for (const auto& c : clip->curves) clip->length = std::max(clip->length, c.times.back());
        for (const auto& e : clip->events) clip->length = std::max(clip->length, e.time);
    }
    return clip;
}

}  // namespace platform
