/*
 * Turns the state of the current run into the texts of a result panel. Enabling the panel runs
 * Refresh, which is also published as an operation, so the texts can be renewed while it is open.
 * Refresh only reads from the controller, its car and its level, then passes each finished string
 * through a helper that skips unassigned texts.
 */
#include "LevelResult.h"

#include <cmath>
#include <cstdio>

#include "CarTriger.h"
#include "GameManager.h"
#include "LevelManager.h"

namespace game {

void LevelResult::describe(platform::Schema<LevelResult>& s) {
    s.field("levelText", &LevelResult::levelText)
        .field("coinsText", &LevelResult::coinsText)
        .field("coinsPaidText", &LevelResult::coinsPaidText)
        .field("reasonText", &LevelResult::reasonText)
        .field("respawnOfferText", &LevelResult::respawnOfferText)
        .field("doubleOfferText", &LevelResult::doubleOfferText)
        .field("skipOfferText", &LevelResult::skipOfferText)
        .op("Refresh", &LevelResult::Refresh);
}

namespace {

void set(const platform::Ref<platform::ui::Text>& text, const std::string& value) {
    if (text) text->setText(value);
}

std::string clock(float secondsLeft) {
    // Negative time counts as zero. Rounding goes to the nearest second, so 89.6 becomes 90 and
    // prints as "01:30".
    const int whole = static_cast<int>(std::nearbyint(secondsLeft > 0 ? secondsLeft : 0.0f));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    return buf;
}

const char* reason(GameManager::FailReason r) {
    switch (r) {
        case GameManager::FailReason::TimeOut:
            return "Out of time!";
        case GameManager::FailReason::Water:
            return "You drove into the water.";
        case GameManager::FailReason::Fall:
            return "You fell off the track.";
        case GameManager::FailReason::None:
            // Leaves the switch for the empty string below, which clears any reason left from an
            // earlier showing.
            break;
    }
    return "";
}

}  // namespace

void LevelResult::onEnable() {
    Refresh();
}

void LevelResult::Refresh() {
    const GameManager* gm = GameManager::Instance;
    // With no controller the texts keep whatever they held before.
    if (!gm) return;
    // Counts from zero: a value of 2 is titled level 3, and the skip offer names level 4.
    const int level = gm->currentLevel();
    set(levelText,
        std::string(gm->Mode == 1 ? "Snow" : "Desert") + ", level " + std::to_string(level + 1));
    // A missing car or component counts as no coins collected.
    const CarTriger* trigger = gm->LevelCar ? gm->LevelCar->getComponent<CarTriger>() : nullptr;
    const int collected = trigger ? trigger->collected() : 0;
    const int total = gm->LM ? gm->LM->totalCoins : 0;
    set(coinsText, std::to_string(collected) + "/" + std::to_string(total));
    set(coinsPaidText, "+" + std::to_string(collected * CarTriger::kCoinValue));
    set(reasonText, reason(gm->failReason()));
    if (respawnOfferText) {
        // An expired timer means the offer quotes the level's full time: 90 gives "01:30".
        // Otherwise it quotes what remains, so 42.4 gives "00:42". If time is up but no level is
        // set, the clock reads "00:00".
        const bool timedOut = gm->timer <= 0;
        const float time = timedOut && gm->LM ? gm->LM->totalTime : gm->timer;
        set(respawnOfferText,
            timedOut
                ? "Watch a video to drive on with the full time, " + clock(time) + "."
                : "Watch a video to drive on from your last coin with " + clock(time) + " left.");
    }
    set(doubleOfferText,
        "Watch a video to win " + std::to_string(2 * gm->levelReward) + " more coins.");
    set(skipOfferText, "Watch a video to skip this level: level " + std::to_string(level + 2) +
                           " unlocks and starts at once.");
}

}  // namespace game
