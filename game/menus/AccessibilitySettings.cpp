/*
 * Ties the accessibility toggles to the stored settings, with the store deciding what they show.
 * The setters write to it, and showStored copies it back onto the toggles when the page is enabled
 * and after each text size request. Text size alone is also put on the interface, through
 * applyStored, which is static and so needs no page to exist.
 */
#include "AccessibilitySettings.h"

#include <iterator>

#include "game/state/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/ui/UiSettings.h"

namespace game {

void AccessibilitySettings::describe(platform::Schema<AccessibilitySettings>& s) {
    s.field("textSizeToggles", &AccessibilitySettings::textSizeToggles)
        .field("reduceMotionToggle", &AccessibilitySettings::reduceMotionToggle)
        .field("subtitlesToggle", &AccessibilitySettings::subtitlesToggle)
        .op("SetTextSize", &AccessibilitySettings::SetTextSize)
        .op("SetReduceMotion", &AccessibilitySettings::SetReduceMotion)
        .op("SetSubtitles", &AccessibilitySettings::SetSubtitles);
}

void AccessibilitySettings::applyStored() {
    // The store holds a percentage and the interface takes a factor: 125 becomes 1.25.
    platform::ui::UiSettings::setTextScale(static_cast<float>(state::textSizePercent()) / 100.0f);
}

void AccessibilitySettings::onEnable() {
    showStored();
}

void AccessibilitySettings::showStored() {
    const int size = state::textSizePercent();
    // Toggle i stands for kTextSizes[i], and the shorter of the two lists ends the loop. Setting
    // without notifying keeps this refresh from being taken for a click.
    for (size_t i = 0; i < textSizeToggles.size() && i < std::size(state::kTextSizes); ++i)
        if (auto& t = textSizeToggles[i]) t->setIsOnWithoutNotify(state::kTextSizes[i] == size);
    if (reduceMotionToggle)
        reduceMotionToggle->setIsOnWithoutNotify(state::isSet(state::kReduceMotion));
    if (subtitlesToggle) subtitlesToggle->setIsOnWithoutNotify(state::isSet(state::kSubtitles));
}

void AccessibilitySettings::SetTextSize(int percent) {
    bool known = false;
    for (int size : state::kTextSizes) known = known || size == percent;
    if (!known) {
        platform::Log::warning("AccessibilitySettings.SetTextSize: " + std::to_string(percent) +
                               " % is not a text size this game offers; keeping " +
                               std::to_string(state::textSizePercent()) + " %");
    } else {
        // The write comes first because applyStored reads the size back from the store.
        state::write(state::kTextSize, percent);
        applyStored();
    }
    // A click on the size already chosen turns its toggle off: show the stored one on again.
    showStored();
}

void AccessibilitySettings::SetReduceMotion(bool on) {
    state::setFlag(state::kReduceMotion, on);
}

void AccessibilitySettings::SetSubtitles(bool on) {
    state::setFlag(state::kSubtitles, on);
}

}  // namespace game
