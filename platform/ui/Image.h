#pragma once

#include "Graphic.h"
#include "platform/runtime/Color.h"

namespace platform::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite stretched over the rect, or only part of it when filled (progress bars, timers).
class Image : public Graphic {
public:
    AssetName sprite;
    ImageType imageType = ImageType::Simple;  // "type" in scene files
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts: for Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial
    // fills 0 bottom, 1 right, 2 top, 3 left (Radial180: the edge its half circle stands on).
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;  // 0..1

    static void describe(Schema<Image>& s);

    void setFillAmount(float amount);
};

}  // namespace platform::ui
