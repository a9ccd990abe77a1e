/*
 * Keeps the coin balance in static memory and writes it to the store with each change, so the
 * amount outlives the object that shows it. Adding and subtracting both go through a saturating
 * sum and then save and show the total in one step; the wipe clears store, memory and total labels
 * together.
 */
#include "ScoreManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/state/Keys.h"
#include "game/state/Saturating.h"

namespace game {

void ScoreManager::describe(platform::Schema<ScoreManager>& s) {
    s.field("CoinText", &ScoreManager::CoinText)
        .field("Totalcoins", &ScoreManager::Totalcoins)
        .field("Totalcoins_1", &ScoreManager::Totalcoins_1)
        .op("AddPoints", &ScoreManager::AddPoints)
        .op("Subpoint", &ScoreManager::Subpoint)
        .op("TextUpdate", &ScoreManager::TextUpdate)
        .op("reset", &ScoreManager::reset);
}

void ScoreManager::onCreate() {
    instance = this;
    auto stored = state::readIfPresent(state::kTotalCoins);
    // With nothing stored, the balance in memory and the labels stay as they are.
    if (!stored) return;
    TotalCoins = *stored;
    showTotal();
}

void ScoreManager::onDestroy() {
    // Another manager may have registered itself by now; its pointer must stay.
    if (instance == this) instance = nullptr;
}

void ScoreManager::AddPoints(int pointsToAdd) {
    Coins = pointsToAdd;
    TotalCoins = state::saturatingAdd(TotalCoins, pointsToAdd);
    if (CoinText) CoinText->setText(std::to_string(Coins));
    TextUpdate();
}

void ScoreManager::Subpoint(int pointsToAdd) {
    Coins = pointsToAdd;
    // Negating the smallest int would overflow, so the largest int stands in for it; a charge of
    // 30 is added as -30.
    TotalCoins = state::saturatingAdd(TotalCoins, pointsToAdd == std::numeric_limits<int>::min()
                                                      ? std::numeric_limits<int>::max()
                                                      : -pointsToAdd);
    if (CoinText) CoinText->setText(std::to_string(Coins));
    TextUpdate();
}

void ScoreManager::TextUpdate() {
    state::write(state::kTotalCoins, TotalCoins);
    showTotal();
}

void ScoreManager::reset() {
    state::deleteAll();
    forgetBalance();
    showTotal();
}

void ScoreManager::forgetBalance() {
    TotalCoins = 0;
    Coins = 0;
}

void ScoreManager::showTotal() {
    const std::string text = std::to_string(TotalCoins);
    if (Totalcoins) Totalcoins->setText(text);
    if (Totalcoins_1) Totalcoins_1->setText(text);
}

}  // namespace game
