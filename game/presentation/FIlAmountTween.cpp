#include "FIlAmountTween.h"

#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace game {

using platform::tween::Tween;
using platform::ui::Image;

void FIlAmountTween::describe(platform::Schema<FIlAmountTween>& s) {
    s.field("start", &FIlAmountTween::start)
        .field("EaseType", &FIlAmountTween::EaseType, platform::tween::easeNames())
        .field("Delay", &FIlAmountTween::Delay)
        .field("Time", &FIlAmountTween::Time)
        .field("startvalue", &FIlAmountTween::startvalue)
        .field("EndVAlue", &FIlAmountTween::EndVAlue);
}

void FIlAmountTween::onStart() {
    auto* image = object().getComponent<Image>();
    if (!image) return;
    image->setFillAmount(0);
    if (start) runFill();
}

void FIlAmountTween::onEnable() {
    if (object().getComponent<Image>()) runFill();
}

void FIlAmountTween::onDisable() {
    if (auto* image = object().getComponent<Image>()) image->setFillAmount(0);
}

void FIlAmountTween::runFill() {
    // Not tied to the element, so hiding it does not stop the fill; the handle only keeps the
    // fill off an image that is gone.
    platform::Ref<Image> image = object().getComponent<Image>();
    Tween::value(startvalue, EndVAlue, Time,
                 [image](float amount) {
                     if (image) image->setFillAmount(amount);
                 })
        .setDelay(Delay)
        .setEase(EaseType)
        .setUnscaledTime();
}

}  // namespace game
