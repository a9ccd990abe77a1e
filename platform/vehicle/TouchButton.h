#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/PointerHandler.h"

namespace platform::vehicle {

// An on-screen pedal or steering button: held while a finger (or the mouse) is down on it, as
// the named input button that the driving controls read. Several can be held at once.
class TouchButton : public Component, public ui::PointerHandler {
public:
    std::string button;

    static void describe(Schema<TouchButton>& s);

    unsigned pointerEvents() const override { return ui::kPointerDown | ui::kPointerUp; }
    void onPointerDown(const ui::PointerEvent& e) override;
    void onPointerUp(const ui::PointerEvent& e) override;
    void onDisable() override;

    bool held() const { return pointer_ >= 0; }

private:
    void set(bool held);
    int pointer_ = -1;  // the pointer holding it
};

}  // namespace platform::vehicle
