#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The money balance as every label shows it: digits grouped in threes from 51 on ("1,234,567"),
// plain below.
std::string moneyText(int money);

// Shows the money balance as it was when the text was created; it never refreshes.
class GetScore : public platform::Component {
public:
    int scr = 0;

    static void describe(platform::Schema<GetScore>& s);
    void onCreate() override;
};

}  // namespace game
