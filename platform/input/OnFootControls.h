#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::input {

// A controller's sticks for a character on foot, in a scene that has one: the left stick's y
// walks (it drives no car, so the driving scenes leave it out) and the right stick looks
// around, adding `stickLookRate` a frame at full tilt to the look axes, as a mouse moving
// steadily would. The walking axis is written only when the stick moves, so an on-screen stick
// or the keyboard keep it meanwhile.
class OnFootControls : public Component {
public:
    std::string walkAxis = "Vertical";
    std::string lookXAxis = "Mouse X";
    std::string lookYAxis = "Mouse Y";
    float stickLookRate = 0.6f;

    static void describe(Schema<OnFootControls>& s);

    void onUpdate() override;
    void onDisable() override;

private:
    float walk_ = 0;  // the stick's y as last written
};

}  // namespace platform::input
