#pragma once

#include <functional>
#include <vector>

#include "Graphic.h"
#include "PointerHandler.h"
#include "Selectable.h"
#include "platform/runtime/Binding.h"
#include "platform/runtime/Ref.h"

namespace platform::ui {

// An on/off switch. A click flips it; the check mark graphic is enabled only while it is on.
// Its calls receive the new value as the widget value.
class Toggle : public Selectable, public PointerHandler {
public:
    bool isOn = false;
    Ref<Graphic> graphic;
    std::vector<Binding> onValueChanged;

    static void describe(Schema<Toggle>& s);

    void onEnable() override;

    // Notifies calls and listeners when the value changes.
    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value);
    void addValueChangedListener(std::function<void(bool)> listener);

    unsigned pointerEvents() const override { return kPointerClick; }
    void onPointerClick(const PointerEvent& e) override;

private:
    void showGraphic();

    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace platform::ui
