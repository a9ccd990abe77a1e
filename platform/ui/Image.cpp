/*
 * Registers an image's fields and keeps fill amounts that come through the setter within 0..1.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Image::describe(Schema<Image>& s) {
    s.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::imageType, {"Simple", "Filled"})
        .field("fillMethod", &Image::fillMethod,
               {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"})
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount)
        .op("SetFillAmount", &Image::setFillAmount);
}

// NaN and either infinity become 0, so +infinity empties the image, while 1.3 becomes 1. The check
// comes first because std::clamp would let NaN through.
void Image::setFillAmount(float amount) {
    fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

}  // namespace platform::ui
