/*
 * Turns the stored key bindings and stick settings into an input map, and lets a panel of rows and
 * sliders change them. Change puts the awaited action into waitingFor_; on a later key press
 * onUpdate rebinds a copy of the live map and hands it to store, which writes the bindings and
 * calls applyStored. Since applyStored rebuilds the live map from the stored state, a change must
 * be written before it is called. showRows reads the live map, so it comes after that.
 */
#include "ControlsSettings.h"

#include <algorithm>
#include <utility>

#include "game/state/Keys.h"
#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::input::Input;
using platform::input::InputMap;
using platform::input::Key;

namespace {

constexpr float kMaxDeadZone = 0.5f;
constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;

// Absent reads 0, below the range: the stick as it comes.
float storedSensitivity() {
    // A stored 3.0 gives 2.0 and 0.2 gives 0.5; 0 has to be caught before the clamp, which would
    // turn it into 0.5.
    const float s = game::state::read(game::state::kStickSensitivity);
    return s == 0 ? 1.0f : std::clamp(s, kMinSensitivity, kMaxSensitivity);
}

platform::ui::Text* keysTextOf(platform::SceneObject& row) {
    platform::SceneObject* t = row.find("Keys");
    return t ? t->getComponent<platform::ui::Text>() : nullptr;
}

std::string keyList(const std::vector<Key>& keys) {
    std::string out;
    for (Key k : keys) {
        if (!out.empty()) out += ", ";
        out += platform::input::keyName(k);
    }
    return out;
}

}  // namespace

void ControlsSettings::describe(platform::Schema<ControlsSettings>& s) {
    s.field("rows", &ControlsSettings::rows)
        .field("deadZoneSlider", &ControlsSettings::deadZoneSlider)
        .field("sensitivitySlider", &ControlsSettings::sensitivitySlider)
        .field("notice", &ControlsSettings::notice)
        .op("Change", &ControlsSettings::Change)
        .op("ResetKeys", &ControlsSettings::ResetKeys)
        .op("SetDeadZone", &ControlsSettings::SetDeadZone)
        .op("SetSensitivity", &ControlsSettings::SetSensitivity);
}

InputMap ControlsSettings::storedMap() {
    InputMap map = InputMap::defaults();
    const std::string text = state::read(state::kKeyBindings);
    std::string error;
    // withBindings hands back a new map or nothing, so when the text is refused `map` still holds
    // the defaults and the stick settings below apply to them.
    if (auto stored = map.withBindings(text, &error))
        map = std::move(*stored);
    else
        platform::Log::warning("stored key bindings ignored: " + error);
    if (auto* steer = map.findAxis("Horizontal")) {
        steer->deadZone = std::clamp(state::read(state::kStickDeadZone), 0.0f, kMaxDeadZone);
        steer->stickScale = storedSensitivity();
    }
    return map;
}

void ControlsSettings::applyStored() {
    Input::current().setMap(storedMap());
}

void ControlsSettings::onEnable() {
    waitingFor_.clear();
    say("");
    if (deadZoneSlider) {
        deadZoneSlider->minValue = 0;
        deadZoneSlider->maxValue = kMaxDeadZone;
        // Set without notifying, so filling in the stored value does not count as a change made by
        // the player.
        deadZoneSlider->setValueWithoutNotify(state::read(state::kStickDeadZone));
    }
    if (sensitivitySlider) {
        sensitivitySlider->minValue = kMinSensitivity;
        sensitivitySlider->maxValue = kMaxSensitivity;
        sensitivitySlider->setValueWithoutNotify(storedSensitivity());
    }
    showRows();
}

void ControlsSettings::onDisable() {
    waitingFor_.clear();
}

void ControlsSettings::showRows() {
    if (!rows) return;
    const InputMap& map = Input::current().map();
    for (size_t i = 0; i < rows->childCount(); ++i) {
        platform::SceneObject& row = *rows->child(i);
        const std::vector<Key>* keys = map.keysOf(row.name());
        if (auto* text = keysTextOf(row))
            text->setText(row.name() == waitingFor_ ? "press a key" : keys ? keyList(*keys) : "");
    }
}

std::string ControlsSettings::labelOf(const std::string& action) const {
    if (rows)
        if (platform::SceneObject* row = rows->find(action))
            if (platform::SceneObject* label = row->find("Label"))
                if (auto* text = label->getComponent<platform::ui::Text>()) return text->text;
    return action;
}

void ControlsSettings::say(std::string text) {
    if (notice) notice->setText(std::move(text));
}

void ControlsSettings::store(const InputMap& map) {
    const bool defaults = map.bindingsText() == InputMap::defaults().bindingsText();
    state::write(state::kKeyBindings, defaults ? "" : map.bindingsText());
    applyStored();
}

void ControlsSettings::Change(platform::SceneObject* row) {
    // A row whose name is no action of the live map is refused, so the wait always starts on an
    // action the map knows.
    if (!row || !Input::current().map().keysOf(row->name())) return;
    waitingFor_ = row->name();
    say("Press a key or button for " + labelOf(waitingFor_) + " (Escape keeps it)");
    showRows();
}

void ControlsSettings::onUpdate() {
    if (waitingFor_.empty()) return;
    Input& in = Input::current();
    if (!in.anyKeyDown()) return;
    // The press that chose the row (Return or the controller's A on it) arrives first: wait
    // for the one after.
    if (in.keyDown(Key::Escape)) {
        // Consumed so that the press that ends the wait does not also reach other code asking for
        // Escape.
        in.consumeKeyDown(Key::Escape);
        waitingFor_.clear();
        say("");
        showRows();
        return;
    }
    // Counting starts at 1, so key value 0 is never bound; if several keys went down in one frame,
    // the lowest-numbered one is taken.
    for (size_t i = 1; i < platform::input::kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        if (!in.keyDown(key)) continue;
        // The wait stays open here, so Return cannot be bound from this panel.
        if (key == Key::Return) return;  // a menu key: the press that opened the wait
        InputMap map = in.map();
        // The old key's name is copied out before rebind changes the map this pointer leads into;
        // it is needed afterwards to say what the other action got in trade.
        const std::vector<Key>* before = std::as_const(map).keysOf(waitingFor_);
        const std::string oldKey = before && !before->empty()
                                       ? std::string(platform::input::keyName(before->front()))
                                       : std::string();
        const InputMap::Remap r = map.rebind(waitingFor_, 0, key);
        if (!r.done) {
            say(r.error);
        } else {
            store(map);
            std::string done =
                std::string(platform::input::keyName(key)) + " is " + labelOf(waitingFor_) + " now";
            if (!r.tookFrom.empty())
                done += "; " + labelOf(r.tookFrom) + " has " + oldKey + " instead";
            say(done);
        }
        waitingFor_.clear();
        showRows();
        return;
    }
}

void ControlsSettings::ResetKeys() {
    waitingFor_.clear();
    state::write(state::kKeyBindings, "");
    state::write(state::kStickDeadZone, 0.0f);
    state::write(state::kStickSensitivity, 0.0f);
    applyStored();
    // Runs after applyStored to bring sliders and rows to the new state; it clears the notice too,
    // so the message has to come after it.
    onEnable();
    say("Keys and controller set back to their defaults");
}

void ControlsSettings::SetDeadZone() {
    if (!deadZoneSlider) return;
    state::write(state::kStickDeadZone, deadZoneSlider->value);
    applyStored();
}

void ControlsSettings::SetSensitivity() {
    if (!sensitivitySlider) return;
    state::write(state::kStickSensitivity, sensitivitySlider->value);
    applyStored();
}

}  // namespace game
