#pragma once

#include <functional>
#include <vector>

#include "PointerHandler.h"
#include "Selectable.h"
#include "platform/runtime/Binding.h"

namespace platform::ui {

// Runs its calls when clicked (pressed and released on it) while interactable.
class Button : public Selectable, public PointerHandler {
public:
    std::vector<Binding> onClick;
    // The way back of the panel it is on: Escape and a controller's B press it.
    bool cancel = false;

    static void describe(Schema<Button>& s);

    // Runs the calls and listeners now, interactable or not (the scene's "Button.Click").
    void click();
    void addClickListener(std::function<void()> listener);
    void removeAllListeners() { listeners_.clear(); }

    unsigned pointerEvents() const override { return kPointerClick; }
    void onPointerClick(const PointerEvent& e) override;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace platform::ui
