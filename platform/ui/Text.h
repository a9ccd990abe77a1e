#pragma once

#include <string>

#include "Graphic.h"
#include "platform/runtime/Color.h"

namespace platform::ui {

// clang-format off
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

// A line (or lines) of text inside the rect.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAlignment alignment = TextAlignment::UpperLeft;
    AssetName font;  // empty: the game's default font

    static void describe(Schema<Text>& s);

    void setText(std::string value) { text = std::move(value); }
};

}  // namespace platform::ui
