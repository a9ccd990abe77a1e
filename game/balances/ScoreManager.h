#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// The coin balance ("TotalCoins"): every scene that pays or charges coins holds one, and every
// caller goes through `instance`. The balance itself is process-wide.
class ScoreManager : public platform::Component {
public:
    static inline ScoreManager* instance = nullptr;
    static inline int Coins = 0;       // the last change
    static inline int TotalCoins = 0;  // the balance in memory, saved after every change

    platform::Ref<platform::ui::Text> CoinText;                  // optional, shows Coins
    platform::Ref<platform::ui::Text> Totalcoins, Totalcoins_1;  // optional, show TotalCoins

    static void describe(platform::Schema<ScoreManager>& s);

    void onCreate() override;
    void onDestroy() override;

    void AddPoints(int pointsToAdd);
    // The caller checks that the balance suffices.
    void Subpoint(int pointsToAdd);
    void TextUpdate();
    // Forgets every stored key: progress, balances and settings, and the balance in memory,
    // which would otherwise be saved again by the next change.
    void reset();
    static void forgetBalance();

private:
    void showTotal();
};

}  // namespace game
