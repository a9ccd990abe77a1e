/*
 * Turns a money amount into label text and fills a label once with the stored balance.
 */
#include "GetScore.h"

#include "game/state/Keys.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

std::string moneyText(int money) {
    std::string digits = std::to_string(money);
    // Negative amounts leave here too, so a minus sign does not reach the grouping.
    if (money < 51) return digits;
    std::string out;
    const size_t n = digits.size();
    // A comma goes in where a multiple of three digits remains: 12345 has n = 5, so i = 2 gives
    // 12,345.
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void GetScore::describe(platform::Schema<GetScore>& s) {
    s.field("scr", &GetScore::scr);
}

void GetScore::onCreate() {
    scr = state::read(state::kTotalScore);
    if (auto* text = object().getComponent<platform::ui::Text>()) text->setText(moneyText(scr));
}

}  // namespace game
