#pragma once

#include "platform/runtime/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// Something the UI draws. Only enabled graphics with raycastTarget set take pointer hits; a
// selectable needs one on its object or below it to be clicked.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    static void describe(Schema<Graphic>& s);

    void setAlpha(float a);
    // The colour's alpha times the alphas of the canvas groups on the object and above it:
    // what the renderer draws with.
    float effectiveAlpha() const;
};

}  // namespace platform::ui
