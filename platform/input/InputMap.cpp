/*
 * Holds the named axes and buttons with their keys, and lets the player change those keys. For
 * remapping, everything is addressed by an action name: a button's own name, or an axis name
 * ending in "-" or "+" for one direction. actions() lists the names open to change and keysOf()
 * leads from a name to the key list behind it; rebind(), bindingsText() and withBindings() all
 * build on these two. A change that is refused leaves the map as it was.
 */
#include "InputMap.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {

// Menus read these keys themselves: moving them would strand the player in a panel.
bool reserved(Key key) {
    return key == Key::Escape || key == Key::Return;
}

// Strips spaces only, and returns a view into the caller's text.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

float AxisBinding::shapeDirect(float value) const {
    const float a = std::abs(value);
    // The cap at 0.95 keeps the division below away from zero.
    const float zone = std::clamp(deadZone, 0.0f, 0.95f);
    if (!std::isfinite(a) || a <= zone) return 0;
    // Stretches what lies beyond the dead zone over the full range, so the axis starts from 0 at
    // its edge instead of jumping. With a zone of 0.2 and a scale of 1, -0.6 becomes (0.6 - 0.2) /
    // 0.8 = 0.5, and then -0.5 as the sign returns.
    const float stretched = std::min((a - zone) / (1 - zone), 1.0f);
    return std::copysign(std::clamp(stretched * stickScale, 0.0f, 1.0f), value);
}

InputMap InputMap::defaults() {
    InputMap m;
    m.axis({"Horizontal", {Key::Left, Key::A}, {Key::Right, Key::D}})
        .axis({"Vertical", {Key::Down, Key::S}, {Key::Up, Key::W}})
        .button("Jump", {Key::Space, Key::PadA})
        .button("Sprint", {Key::LeftShift, Key::PadLeftShoulder})
        .button("Fire1", {Key::LeftCtrl, Key::PadX})
        .button("Submit", {Key::Return})
        .button("Cancel", {Key::Escape});
    return m;
}

// A binding of the same name is replaced whole and in place, so names stay unique and the order of
// actions() does not change.
InputMap& InputMap::axis(AxisBinding binding) {
    for (auto& a : axes_)
        if (a.name == binding.name) {
            a = std::move(binding);
            return *this;
        }
    axes_.push_back(std::move(binding));
    return *this;
}

InputMap& InputMap::button(std::string name, std::vector<Key> keys) {
    for (auto& b : buttons_)
        if (b.name == name) {
            b.keys = std::move(keys);
            return *this;
        }
    buttons_.push_back({std::move(name), std::move(keys)});
    return *this;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (const auto& a : axes_) {
        out.push_back(a.name + "-");
        out.push_back(a.name + "+");
    }
    // Buttons whose keys are all reserved, such as the default Submit and Cancel, are left out.
    // The test for an empty list is needed because all_of is true for one, and a button without
    // keys must stay open to binding.
    for (const auto& b : buttons_)
        if (b.keys.empty() || !std::all_of(b.keys.begin(), b.keys.end(), reserved))
            out.push_back(b.name);
    return out;
}

const std::vector<Key>* InputMap::keysOf(std::string_view action) const {
    // The cast is sound because the other overload only looks up, and its result is handed on as
    // const.
    return const_cast<InputMap*>(this)->keysOf(action);
}

std::vector<Key>* InputMap::keysOf(std::string_view action) {
    // If no axis matches, the search goes on, so a button whose own name ends in "+" or "-" is
    // still found.
    if (action.size() > 1 && (action.back() == '-' || action.back() == '+')) {
        if (AxisBinding* a = findAxis(action.substr(0, action.size() - 1)))
            return action.back() == '-' ? &a->negative : &a->positive;
    }
    for (auto& b : buttons_)
        if (b.name == action) return &b.keys;
    return nullptr;
}

InputMap::Remap InputMap::rebind(std::string_view action, size_t slot, Key key) {
    const std::vector<std::string> remappable = actions();
    std::vector<Key>* keys = keysOf(action);
    // keysOf() also finds the actions that actions() leaves out, so the list has to be checked as
    // well.
    if (!keys || std::find(remappable.begin(), remappable.end(), action) == remappable.end())
        return {false, "", "no action " + std::string(action)};
    if (key == Key::Unknown || key == Key::Count) return {false, "", "no key"};
    if (reserved(key)) return {false, "", std::string(keyName(key)) + " is kept for the menus"};

    // A slot past the end means the key is added rather than put in place of another.
    const bool replacing = slot < keys->size();
    const Key old = replacing ? (*keys)[slot] : Key::Unknown;
    if (replacing && old == key) return {true, "", ""};
    Remap result{true, "", ""};
    for (const std::string& other : remappable) {
        std::vector<Key>* theirs = keysOf(other);
        auto it = std::find(theirs->begin(), theirs->end(), key);
        if (it == theirs->end() || theirs == keys) continue;
        // Putting LeftShift in slot 0 of the default Jump gives Sprint the Space key in return,
        // and tookFrom names Sprint. If the other action already has the old key, trading would
        // list it twice there, so it just loses the wanted key, provided another remains.
        if (replacing && std::find(theirs->begin(), theirs->end(), old) == theirs->end()) {
            *it = old;  // the two actions trade keys
        } else if (theirs->size() > 1) {
            theirs->erase(it);
        } else {
            // Nothing has been changed at this point, so the refusal leaves both actions intact.
            return {false, "", std::string(keyName(key)) + " is the only key of " + other};
        }
        result.tookFrom = other;
        break;
    }
    auto same = std::find(keys->begin(), keys->end(), key);
    if (same != keys->end()) {
        // Picking PadA for slot 0 of {Space, PadA} gives {PadA, Space}. When adding, a key the
        // action already has is not added again.
        if (replacing) std::swap(*same, (*keys)[slot]);  // moves within the action
        return result;
    }
    if (replacing)
        (*keys)[slot] = key;
    else
        keys->push_back(key);
    return result;
}

std::string InputMap::bindingsText() const {
    std::string out;
    for (const std::string& action : actions()) {
        if (!out.empty()) out += ';';
        out += action + '=';
        const std::vector<Key>& keys = *keysOf(action);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i) out += ',';
            out += keyName(keys[i]);
        }
    }
    return out;
}

std::optional<InputMap> InputMap::withBindings(std::string_view text, std::string* error) const {
    auto fail = [&](std::string why) -> std::optional<InputMap> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Works on a copy, so an error halfway through leaves this map untouched. Actions the text
    // does not mention keep their keys, and one named twice takes the later list.
    InputMap out = *this;
    const std::vector<std::string> remappable = actions();
    while (!trimmed(text).empty()) {
        const size_t end = std::min(text.find(';'), text.size());
        const std::string_view part = text.substr(0, end);
        // The last part has no ';' after it, and end + 1 would then lie beyond the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) return fail("no '=' in \"" + std::string(part) + "\"");
        const std::string action(trimmed(part.substr(0, eq)));
        std::vector<Key>* keys = out.keysOf(action);
        if (!keys || std::find(remappable.begin(), remappable.end(), action) == remappable.end())
            return fail("unknown action \"" + action + "\"");
        std::vector<Key> parsed;
        std::string_view names = part.substr(eq + 1);
        while (!trimmed(names).empty()) {
            const size_t comma = std::min(names.find(','), names.size());
            const std::string_view name = trimmed(names.substr(0, comma));
            names.remove_prefix(std::min(comma + 1, names.size()));
            const std::optional<Key> key = keyFromName(name);
            if (!key) return fail("unknown key \"" + std::string(name) + "\" for " + action);
            if (reserved(*key)) return fail(std::string(name) + " is kept for the menus");
            parsed.push_back(*key);
        }
        if (parsed.empty()) return fail("no key for " + action);
        *keys = std::move(parsed);
    }
    // Duplicates are looked for only once all parts are in: when the text swaps the keys of two
    // actions, both hold the same key for a moment. This also catches a clash with an action the
    // text left out.
    std::vector<Key> seen;
    for (const std::string& action : remappable)
        for (Key key : *out.keysOf(action)) {
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                return fail(std::string(keyName(key)) + " is bound twice");
            seen.push_back(key);
        }
    return out;
}

// The pointer leads into the list itself, and adding another axis may invalidate it.
AxisBinding* InputMap::findAxis(std::string_view name) {
    for (auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const AxisBinding* InputMap::findAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const ButtonBinding* InputMap::findButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace platform::input
