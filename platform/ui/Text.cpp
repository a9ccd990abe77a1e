/*
 * Registers a text's fields and its setter; the alignment names follow the order of TextAlignment,
 * so keep the two in step.
 */
#include "Text.h"

namespace platform::ui {

void Text::describe(Schema<Text>& s) {
    s.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment,
               {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"})
        .field("font", &Text::font)
        .op("SetText", &Text::setText);
}

}  // namespace platform::ui
