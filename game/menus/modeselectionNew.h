#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The mode panel of the level selection: desert (mode 0) and snow (mode 1), snow locked until
// "unlocked_Modes" says otherwise (the desert's finale, an offer, or videos watched here).
// Choosing a mode stores it and shows its level list, which the CLManager on the same object
// paints. Its click rule is its own: the stored "sounds" switch, not the sound volume.
class modeselectionNew : public platform::Component {
public:
    platform::AssetName ButonClick;
    // Child 0 is mode 0's level list, child 1 mode 1's.
    platform::Ref<platform::SceneObject> levelsPanel;
    platform::Ref<platform::SceneObject> modePanel;
    platform::Ref<platform::SceneObject> videoNotAvailable;
    platform::Ref<platform::ui::Button> snowButton;
    platform::Ref<platform::ui::Button> desertmodeButton;
    platform::AssetName snowUnlockButton;
    platform::AssetName snowLockButton;
    platform::Ref<platform::ui::Text> videText;  // "watched / required"
    platform::Ref<platform::ui::Button> videounlockModebtn;
    int TotalModesVideo = 0;     // mirror of the stored count
    int TotalVideoAllModes = 4;  // watched videos that open mode 1
    // Says what opens mode 1 while it is locked.
    platform::Ref<platform::ui::Text> snowLockText;

    static void describe(platform::Schema<modeselectionNew>& s);

    void onStart() override;

    void Mode_click(int a);
    void selectedmode(int a);
    void backbtn();
    void unlockModeonWatchVideo();
    void vidonotAvailable();
    void vidonotAvailableoff();
    void Levelselection();
    void ButtonClickSound();

private:
    void modeVideoWatched();
    void showSnowUnlocked(bool unlocked);
    void showVideoCount(const std::string& prefix);
};

}  // namespace game
