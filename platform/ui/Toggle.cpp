/*
 * Keeps a toggle's graphic enabled exactly as isOn says whenever a setter changes it or the toggle
 * is enabled. Clicks go through setIsOn, which updates the graphic before it notifies.
 */
#include "Toggle.h"

namespace platform::ui {

void Toggle::describe(Schema<Toggle>& s) {
    s.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::setIsOn)
        .op("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}

void Toggle::onEnable() {
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn);
}

void Toggle::setIsOnWithoutNotify(bool value) {
    isOn = value;
    showGraphic();
}

void Toggle::setIsOn(bool value) {
    // Setting the current state again notifies no one.
    if (value == isOn) return;
    setIsOnWithoutNotify(value);
    // A copy, so a listener may add another during the loop.
    auto listeners = listeners_;
    invokeAll(onValueChanged, OpArg{value});
    for (auto& l : listeners) l(value);
}

void Toggle::addValueChangedListener(std::function<void(bool)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn);
}

}  // namespace platform::ui
