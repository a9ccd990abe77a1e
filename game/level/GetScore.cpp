/*
 * Reads the saved total once on creation and writes it as plain digits into the Text on its own
 * object.
 */
#include "GetScore.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

void GetScore::describe(platform::Schema<GetScore>& s) { s.field("scr", &GetScore::scr); }

void GetScore::onCreate() {
    scr = state::read(state::kTotalScore);
    if (auto* text = object().getComponent<platform::ui::Text>()) text->setText(std::to_string(scr));
}

}  // namespace game
