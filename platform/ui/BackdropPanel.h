#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::ui {

// Marks an interface panel that stands in front of the game (a menu, the end of a level):
// while one is active, the moving scene behind it is only a backdrop, which a software
// rasteriser draws at half resolution and at most 15 times a second. The panel itself and
// everything else of the interface stay sharp.
class BackdropPanel : public Component {
public:
    static void describe(Schema<BackdropPanel>&) {}
};

}  // namespace platform::ui
