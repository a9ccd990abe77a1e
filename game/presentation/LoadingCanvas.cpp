/*
 * Registers the marker's one flag with the schema.
 */
#include "LoadingCanvas.h"

namespace game {

void LoadingCanvas::describe(platform::Schema<LoadingCanvas>& s) {
    s.field("x", &LoadingCanvas::x);
}

}  // namespace game
