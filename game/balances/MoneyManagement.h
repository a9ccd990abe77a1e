#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// The money balance ("TotalScore") of the garage: held in memory while the scene lives, shown,
// charged for vehicles. Also answers two developer keys when they are switched on: H forgets
// every stored key, E adds a million.
class MoneyManagement : public platform::Component {
public:
    int totalMoney = 0;
    std::string totalMoneyKey = "TotalScore";  // where ChangeMoney and the E key write
    platform::Ref<platform::ui::Text> totalMoneyText;
    platform::AssetName buyClip, errorClip;

    static void describe(platform::Schema<MoneyManagement>& s);

    void onStart() override;
    void onUpdate() override;

    int GetMoney() const { return totalMoney; }
    // Adds `value` (negative to charge) and stores the balance under "TotalScore".
    void SetMoney(int value);
    // The same, stored under totalMoneyKey.
    void ChangeMoney(int value);
    void UpdateDisplay();
    // 0 the purchase sound, anything else the refusal.
    void PlayAudio(int id);

private:
    void add(int value);
    void deleteEveryKey();

    platform::Ref<platform::audio::AudioSource> audioSource_;
    bool started_ = false;
};

}  // namespace game
