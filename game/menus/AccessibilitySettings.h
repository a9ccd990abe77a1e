#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Toggle.h"

namespace game {

// Ours: the accessibility page of the settings. Three toggles pick the text size (one on at a
// time, `textSizeToggles` in the order of state::kTextSizes), one reduces motion and one shows
// captions for sounds. Each change is stored at once; the text size is also put on the
// interface at once, and at start-up by the app.
class AccessibilitySettings : public platform::Component {
public:
    std::vector<platform::Ref<platform::ui::Toggle>> textSizeToggles;
    platform::Ref<platform::ui::Toggle> reduceMotionToggle, subtitlesToggle;

    static void describe(platform::Schema<AccessibilitySettings>& s);

    void onEnable() override;

    // A size that is not one of state::kTextSizes is refused with a warning.
    void SetTextSize(int percent);
    void SetReduceMotion(bool on);
    void SetSubtitles(bool on);

    // Puts the stored text size on the interface.
    static void applyStored();

private:
    void showStored();
};

}  // namespace game
