/*
 * Each update passes a changed left stick y on to the walking axis and adds the right stick's tilt
 * to the look axes.
 */
#include "OnFootControls.h"

#include "Input.h"

namespace platform::input {

void OnFootControls::describe(Schema<OnFootControls>& s) {
    s.field("walkAxis", &OnFootControls::walkAxis)
        .field("lookXAxis", &OnFootControls::lookXAxis)
        .field("lookYAxis", &OnFootControls::lookYAxis)
        .field("stickLookRate", &OnFootControls::stickLookRate);
}

void OnFootControls::onUpdate() {
    Input& in = Input::current();
    if (const float walk = in.axis(kLeftStickY); walk != walk_) {
        walk_ = walk;
        in.setAxis(walkAxis, walk);
    }
    // Added again on each update while the stick is tilted: half tilt at 0.6 adds 0.3.
    in.addAxisDelta(lookXAxis, in.axis(kRightStickX) * stickLookRate);
    in.addAxisDelta(lookYAxis, in.axis(kRightStickY) * stickLookRate);
}

// A stick held as the scene goes must not walk the next one.
void OnFootControls::onDisable() {
    // At 0 the axis may hold another source's value, so it is left alone.
    if (walk_ == 0) return;
    walk_ = 0;
    Input::current().setAxis(walkAxis, 0);
}

}  // namespace platform::input
