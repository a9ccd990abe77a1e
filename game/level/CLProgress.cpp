/*
 * Stores the level after the finished one under the caller's key, then raises the saved and
 * unlocked levels of the stored mode where they are lower.
 */
#include "CLProgress.h"

#include "game/state/Keys.h"

namespace game {

void CLProgress::UpdateLevel(std::string_view key, int currentLevel) {
    check_currunt_mode = state::read(state::kSelectedMode);
    if (check_currunt_mode != 0 && check_currunt_mode != 1) return;
    const state::IntKey given{key};
    const state::IntKey saved =
        check_currunt_mode == 1 ? state::kSavedLevelM2 : state::kSavedLevelM1;
    const state::IntKey unlocked =
        check_currunt_mode == 1 ? state::kUnlockedLevelM2 : state::kUnlockedLevelM1;
    // Finishing level 2 again writes 3 under the key, while an unlocked level of 7 stays at 7.
    state::write(given, currentLevel + 1);
    const int value = state::read(given);
    if (state::read(saved) < value) state::write(saved, value);
    if (state::read(unlocked) < value) state::write(unlocked, value);
}

}  // namespace game
