#include "Button.h"

namespace platform::ui {

void Button::describe(Schema<Button>& s) {
    s.base<Selectable>()
        .field("onClick", &Button::onClick)
        .field("cancel", &Button::cancel)
        .op("Click", &Button::click);
}

void Button::click() {
    // The calls may destroy this button or add listeners: both lists are copied first.
    auto listeners = listeners_;
    invokeAll(onClick);
    for (auto& l : listeners) l();
}

void Button::addClickListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::onPointerClick(const PointerEvent&) {
    if (isInteractable()) click();
}

}  // namespace platform::ui
