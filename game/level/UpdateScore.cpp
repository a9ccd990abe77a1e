/*
 * Puts one number from the game manager on its own object's text in onStart; nothing here
 * refreshes the label when the amount changes later.
 */
#include "UpdateScore.h"

#include "GameManager.h"
#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

void UpdateScore::describe(platform::Schema<UpdateScore>& s) {
    s.field("GM", &UpdateScore::GM)
        .field("scoreUpdate", &UpdateScore::scoreUpdate, {"levelReward", "totalReward"});
}

void UpdateScore::onStart() {
    auto* text = object().getComponent<platform::ui::Text>();
    if (!GM || !text) return;
    switch (scoreUpdate) {
        case updateScore::totalReward:
            // The stored total goes into the manager first, so the manager and the label hold the
            // same amount.
            GM->TotalScore = state::read(state::kTotalScore);
            text->setText(std::to_string(GM->TotalScore));
            break;
        case updateScore::levelReward:
            text->setText(std::to_string(GM->levelReward));
            break;
    }
}

}  // namespace game
