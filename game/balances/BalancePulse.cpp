/*
 * Watches a label's text once a frame and answers a difference with one swell and one sound. The
 * swell is a tween on the label's scale, which other code can also start through the free
 * function. The text found at start counts as already seen, so it sets off nothing by itself.
 */
#include "BalancePulse.h"

#include <cmath>
#include <numbers>

#include "MenuSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace game {

void pulseBalance(platform::SceneObject& label) {
    constexpr float kSwell = 0.3f;  // at its widest, this much above the resting size
    constexpr float kSeconds = 0.35f;
    // A swell still running is dropped first, so two quick changes do not drive the same scale at
    // once.
    platform::tween::Tween::cancel(label);
    platform::Ref<platform::SceneObject> ref(&label);
    platform::tween::Tween::value(label, 0.0f, 1.0f, kSeconds, [ref](float share) {
        if (platform::SceneObject* o = ref.get()) {
            // Half a sine wave: a share of 0 gives 1.0, 0.5 gives the full 1.3, and 1 comes back
            // to 1.0.
            const float s = 1.0f + kSwell * std::sin(std::numbers::pi_v<float> * share);
            o->transform().localScale = {s, s, 1.0f};
        }
    }).setUnscaledTime();
}

void BalancePulse::describe(platform::Schema<BalancePulse>& s) {
    s.field("clip", &BalancePulse::clip);
}

void BalancePulse::onStart() {
    if (auto* text = object().getComponent<platform::ui::Text>()) shown_ = text->text;
}

void BalancePulse::onLateUpdate() {
    auto* text = object().getComponent<platform::ui::Text>();
    if (!text || text->text == shown_) return;
    shown_ = text->text;
    pulseBalance(object());
    playAtSoundVolume(object().getComponent<platform::audio::AudioSource>(), clip);
}

}  // namespace game
