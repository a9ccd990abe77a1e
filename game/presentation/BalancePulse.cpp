/*
 * Detects a change by comparing the text with a remembered copy at each late update. Code that
 * writes the balance needs no link to the effects, and several writes between two checks give one
 * pulse.
 */
#include "BalancePulse.h"

#include "ScaleTween.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

void BalancePulse::describe(platform::Schema<BalancePulse>& s) {
    s.field("clip", &BalancePulse::clip);
}

void BalancePulse::onStart() {
    // The text present at start counts as already seen, so it causes no pulse.
    if (auto* text = object().getComponent<platform::ui::Text>()) shown_ = text->text;
}

void BalancePulse::onLateUpdate() {
    auto* text = object().getComponent<platform::ui::Text>();
    if (!text || text->text == shown_) return;
    shown_ = text->text;
    if (auto* tween = object().getComponent<ScaleTween>()) {
        tween->setEnabled(false);
        tween->setEnabled(true);
    }
    if (auto* source = object().getComponent<platform::audio::AudioSource>()) {
        source->volume = state::read(state::kSoundValue);
        source->playOneShot(clip);
    }
}

}  // namespace game
