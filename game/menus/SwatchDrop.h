#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/PointerHandler.h"

namespace game {

class DrageItems;

// The vehicle on the colour screen, as a place to drop a colour swatch: it accepts the swatch
// and picks its colour exactly as tapping the swatch does, then puts the swatch back in its row
// for the next time.
class SwatchDrop : public platform::Component, public platform::ui::PointerHandler {
public:
    static void describe(platform::Schema<SwatchDrop>&) {}

    unsigned pointerEvents() const override { return platform::ui::kDrop; }
    void onDrop(const platform::ui::PointerEvent& e) override;
    void onLateUpdate() override;

private:
    platform::Ref<DrageItems> accepted_;
};

}  // namespace game
