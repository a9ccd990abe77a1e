#pragma once

#include <string>

#include "PointerHandler.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// A drag area for looking around (usually the whole screen, behind the other controls): a
// mouse or finger dragged across it adds its movement to the named axes for one frame, as a
// mouse's "Mouse X" and "Mouse Y" do, `sensitivity` per canvas unit (right and up positive).
// Several fingers dragging at once add up.
class TouchLookPad : public Component, public PointerHandler {
public:
    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivity = 0.1f;

    static void describe(Schema<TouchLookPad>& s);

    unsigned pointerEvents() const override { return kAnyDrag; }
    void onDrag(const PointerEvent& e) override;
};

}  // namespace platform::ui
