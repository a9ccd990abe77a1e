#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// Base of the widgets a pointer can use. An inert one still takes pointer hits (it covers what
// is under it) but does nothing with them.
class Selectable : public Component {
public:
    bool interactable = true;

    static void describe(Schema<Selectable>& s);

    void setInteractable(bool value) { interactable = value; }
    // Its own flag, its active state, and every canvas group above it.
    bool isInteractable() const;
};

}  // namespace platform::ui
