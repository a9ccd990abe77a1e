#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

// The unlock panel: keeps the offers' video buttons in step with what is already unlocked.
class IAPUI : public platform::Component {
public:
    enum class ItemType {
        UnlockEverything = 0,
        UnlockAllLevels = 1,
        UnlockAllPlayer = 2,
        UnlockAllModes = 3
    };

    static inline IAPUI* Instance = nullptr;

    ItemType UIType = ItemType::UnlockEverything;
    platform::Ref<platform::ui::Button> UnlockEveryThing_Store_Ad, RemoveAd_Store_Ad,
        UnlockAllPlayer_Store_Ad, UnlockAll_Modes_Store_Ad, UnlockAllLevels_Store_Ad;
    platform::Ref<platform::ui::Button> UnlockEveryThing_Menu;
    platform::Ref<platform::ui::Image> I_UnlockEveryThing;
    platform::Ref<platform::SceneObject> MainPanel;

    static void describe(platform::Schema<IAPUI>& s);

    void onCreate() override;
    void onDestroy() override;

    void UnlockEverythingPopup();
    void UnlockAllModes();
    void ShowTarget(platform::SceneObject* Target);
    void HideTarget(platform::SceneObject* Target);
    void HideTargetLS(platform::SceneObject* Target);

private:
    // The level count is published by the daily reward when its scene starts, after this panel
    // is created: a 0 is not yet known, not a player with every level unlocked.
    platform::Routine checkAllLevelsOncePublished();
    void checkAllLevels();
};

}  // namespace game
