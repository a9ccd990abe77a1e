/*
 * Clamps alpha to 0..1 both when it is set and when it is read, since the public color field can
 * be written directly.
 */
#include "Graphic.h"

#include <algorithm>

#include "CanvasGroup.h"

namespace platform::ui {

void Graphic::describe(Schema<Graphic>& s) {
    s.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::setAlpha(float a) {
    color.a = std::clamp(a, 0.0f, 1.0f);
}

float Graphic::effectiveAlpha() const {
    return std::clamp(color.a, 0.0f, 1.0f) * CanvasGroup::alphaAt(object());
}

}  // namespace platform::ui
