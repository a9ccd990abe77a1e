#include "MoneyManagement.h"

#include "BalancePulse.h"
#include "MenuSound.h"
#include "game/balances/GetScore.h"
#include "game/balances/ScoreManager.h"
#include "game/state/DeveloperSettings.h"
#include "game/state/Keys.h"
#include "game/state/Saturating.h"
#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"

namespace game {

namespace {
constexpr int kDebugMoney = 1000000;
}

void MoneyManagement::describe(platform::Schema<MoneyManagement>& s) {
    s.field("totalMoney", &MoneyManagement::totalMoney)
        .field("totalMoneyKey", &MoneyManagement::totalMoneyKey)
        .field("totalMoneyText", &MoneyManagement::totalMoneyText)
        .field("buyClip", &MoneyManagement::buyClip)
        .field("errorClip", &MoneyManagement::errorClip)
        .op("SetMoney", &MoneyManagement::SetMoney)
        .op("ChangeMoney", &MoneyManagement::ChangeMoney)
        .op("UpdateDisplay", &MoneyManagement::UpdateDisplay)
        .op("PlayAudio", &MoneyManagement::PlayAudio);
}

void MoneyManagement::onStart() {
    audioSource_ = platform::Ref<platform::audio::AudioSource>(
        object().getComponent<platform::audio::AudioSource>());
    totalMoney = state::read(state::kTotalScore);
    UpdateDisplay();
    started_ = true;
}

void MoneyManagement::onUpdate() {
    if (!state::DeveloperSettings::debugKeys) return;
    const auto& in = platform::input::Input::current();
    if (in.keyDown(platform::input::Key::H)) deleteEveryKey();
    // Through the balance in memory too: a store-only million would be written over by the next
    // purchase, which stores the balance this component holds.
    if (in.keyDown(platform::input::Key::E)) ChangeMoney(kDebugMoney);
}

void MoneyManagement::add(int value) {
    const int before = totalMoney;
    totalMoney = state::saturatingAdd(totalMoney, value);
    UpdateDisplay();
    if (totalMoney != before && totalMoneyText && started_) pulseBalance(totalMoneyText->object());
}

void MoneyManagement::SetMoney(int value) {
    add(value);
    state::write(state::kTotalScore, totalMoney);
}

void MoneyManagement::ChangeMoney(int value) {
    add(value);
    state::write(state::IntKey{totalMoneyKey}, totalMoney);
}

void MoneyManagement::UpdateDisplay() {
    if (totalMoneyText) totalMoneyText->setText(moneyText(totalMoney));
}

void MoneyManagement::PlayAudio(int id) {
    // At the player's sound volume, like every other sound of the menus.
    playAtSoundVolume(audioSource_.get(), id == 0 ? buyClip : errorClip);
}

void MoneyManagement::deleteEveryKey() {
    // Both balances in memory go with the stored ones, or the next change would write the old
    // amounts back.
    if (ScoreManager::instance) {
        ScoreManager::instance->reset();
    } else {
        state::deleteAll();
        ScoreManager::TotalCoins = 0;
    }
    totalMoney = 0;
    UpdateDisplay();
}

}  // namespace game
