#include "JobDon.h"

#include "GameManager.h"

namespace game {

void JobDon::describe(platform::Schema<JobDon>& s) {
    s.field("GoodDon_Popup", &JobDon::GoodDon_Popup)
        .field("LevelComplete_Popup", &JobDon::LevelComplete_Popup)
        .op("NoThanks", &JobDon::NoThanks)
        .op("DoubleCOins", &JobDon::DoubleCOins);
}

void JobDon::onStart() {
    // An answer in the very frame the panel appeared stands: the start comes after input.
    if (answered_) return;
    setShown(GoodDon_Popup, true);
    setShown(LevelComplete_Popup, false);
}

void JobDon::NoThanks() {
    answered_ = true;
    setShown(GoodDon_Popup, false);
    setShown(LevelComplete_Popup, true);
}

void JobDon::DoubleCOins() {
    NoThanks();
    if (GameManager::Instance) GameManager::Instance->doubleCoins();
}

}  // namespace game
