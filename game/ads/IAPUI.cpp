/*
 * Decides which unlock buttons a panel still offers, from the saved flags in game/state. At
 * creation UIType picks one job: refreshing all the offers, checking the level counts, or syncing
 * the modes flag; the player type does nothing there. The refresh works from the flags alone, so
 * it can be repeated, and the rewarded-video code does so through Instance after a payout. Two
 * steps also write a flag, deriving it from other saved values. The remaining operations show or
 * hide an object handed in by the caller.
 */
#include "IAPUI.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"

namespace game {

namespace {

// A video button stays usable until what it pays for is unlocked.
void offerOpenUnless(const platform::Ref<platform::ui::Button>& button, state::FlagKey unlocked) {
    if (button) button->setInteractable(!state::isSet(unlocked));
}

}  // namespace

void IAPUI::describe(platform::Schema<IAPUI>& s) {
    s.field("UIType", &IAPUI::UIType,
            {"UnlockEverything", "UnlockAllLevels", "UnlockAllPlayer", "UnlockAllModes"})
        .field("UnlockEveryThing_Store_Ad", &IAPUI::UnlockEveryThing_Store_Ad)
        .field("RemoveAd_Store_Ad", &IAPUI::RemoveAd_Store_Ad)
        .field("UnlockAllPlayer_Store_Ad", &IAPUI::UnlockAllPlayer_Store_Ad)
        .field("UnlockAll_Modes_Store_Ad", &IAPUI::UnlockAll_Modes_Store_Ad)
        .field("UnlockAllLevels_Store_Ad", &IAPUI::UnlockAllLevels_Store_Ad)
        .field("UnlockEveryThing_Menu", &IAPUI::UnlockEveryThing_Menu)
        .field("I_UnlockEveryThing", &IAPUI::I_UnlockEveryThing)
        .field("MainPanel", &IAPUI::MainPanel)
        .op("UnlockEverythingPopup", &IAPUI::UnlockEverythingPopup)
        .op("UnlockAllModes", &IAPUI::UnlockAllModes)
        .op("ShowTarget", &IAPUI::ShowTarget)
        .op("HideTarget", &IAPUI::HideTarget)
        .op("HideTargetLS", &IAPUI::HideTargetLS);
}

void IAPUI::onCreate() {
    Instance = this;
    switch (UIType) {
        case ItemType::UnlockEverything:
            UnlockEverythingPopup();
            break;
        case ItemType::UnlockAllLevels:
            // Run as a routine because the level count may still be 0 at this point; the other
            // cases read only flags and can act at once.
            startRoutine(checkAllLevelsOncePublished());
            break;
        case ItemType::UnlockAllPlayer:
            break;
        case ItemType::UnlockAllModes:
            UnlockAllModes();
            break;
    }
}

void IAPUI::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void IAPUI::UnlockEverythingPopup() {
    const bool everything = state::isSet(state::kUnlockEveryThing);
    if (UnlockEveryThing_Store_Ad) UnlockEveryThing_Store_Ad->setInteractable(!everything);
    if (UnlockEveryThing_Menu) UnlockEveryThing_Menu->setInteractable(!everything);
    // The image and MainPanel are opposites: with the flag unset the image shows and the panel is
    // hidden, with it set the reverse.
    platform::setShown(I_UnlockEveryThing, !everything);
    platform::setShown(MainPanel, everything);
    offerOpenUnless(RemoveAd_Store_Ad, state::kRemoveAds);
    offerOpenUnless(UnlockAllPlayer_Store_Ad, state::kUnlockAllPlayer);
    offerOpenUnless(UnlockAll_Modes_Store_Ad, state::kUnlockAllModes);
    offerOpenUnless(UnlockAllLevels_Store_Ad, state::kUnlockAllLevels);
}

void IAPUI::UnlockAllModes() {
    // Carried over first, so that the button below is judged by the updated flag.
    if (state::isSet(state::kUnlockedModes)) state::set(state::kUnlockAllModes);
    offerOpenUnless(UnlockAll_Modes_Store_Ad, state::kUnlockAllModes);
}

platform::Routine IAPUI::checkAllLevelsOncePublished() {
    // Waits one frame at most, and not at all when a count is already stored. If it is still 0
    // afterwards, checkAllLevels returns without setting anything.
    if (state::read(state::kTotalNumberOfLevels) <= 0) co_await platform::NextFrame{};
    checkAllLevels();
}

void IAPUI::checkAllLevels() {
    const int total = state::read(state::kTotalNumberOfLevels);
    if (total <= 0) return;
    // Both counts must equal the total: with 20 levels, 20 and 20 set the flag, while 20 and 19
    // leave it as it was.
    if (state::read(state::kUnlockedLevelM1) == total &&
        state::read(state::kUnlockedLevelM2) == total)
        state::set(state::kUnlockAllLevels);
}

void IAPUI::ShowTarget(platform::SceneObject* Target) {
    if (Target) Target->setActive(true);
}

void IAPUI::HideTarget(platform::SceneObject* Target) {
    platform::setShown(MainPanel, true);
    if (Target) Target->setActive(false);
}

void IAPUI::HideTargetLS(platform::SceneObject* Target) {
    HideTarget(Target);
}

}  // namespace game
