#pragma once

#include <optional>
#include <vector>

#include "game/state/Keys.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The level list of the mode the player chose: each button painted as open or locked from the
// mode's highest unlocked level, the current level pulsing, a skip-by-video badge on the first
// locked one. Picking an open level stores it and loads "Loading". It paints nothing until the
// mode selection on the same object calls calloffKeys.
//
// A level button is an object with an image and a button; its child 0 is the skip badge.
class CLManager : public platform::Component {
public:
    int levelID_M1 = 0;  // highest unlocked level of mode 0, as the last LevelUI read it
    int levelID_M2 = 0;
    std::vector<platform::AssetName> levelIcons_M1;
    std::vector<platform::Ref<platform::SceneObject>> levelIButtons_M1;
    std::vector<platform::AssetName> levelIcons_M2;
    std::vector<platform::Ref<platform::SceneObject>> levelIButtons_M2;
    platform::AssetName lockImage;
    int check_currunt_mode = 0;
    platform::Ref<platform::ui::Image> VideoNotAvailable;
    // Says how to open the levels; a locked level that was picked says what opens it.
    platform::Ref<platform::ui::Text> lockHint;

    static void describe(platform::Schema<CLManager>& s);

    void calloffKeys();
    void LevelUI();
    void LevelSelect(int selectedLevel);
    void SkipLevel();

    // What the hint says while no locked level was picked.
    static constexpr const char* kLevelsHint =
        "Win a level to open the next one, or watch a video on its badge";

private:
    struct ModeLists {
        std::vector<platform::Ref<platform::SceneObject>>& buttons;
        std::vector<platform::AssetName>& icons;
        int& unlocked;
        state::IntKey unlockedKey;
    };
    // The lists of mode 0 or 1; nothing for any other mode.
    std::optional<ModeLists> listsOf(int mode);
    // The stored unlocked level brought into the list: negative reads as 0 (level 0 is always
    // playable), at or past the end as the last button.
    static int readUnlocked(const ModeLists& lists);
    void paint(const ModeLists& lists, size_t index, bool open);
    void skipWatched();
    void skipNotWatched();
};

}  // namespace game
