#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Shows the money balance as it was when the text was created; it never refreshes.
class GetScore : public platform::Component {
public:
    int scr = 0;

    static void describe(platform::Schema<GetScore>& s);
    void onCreate() override;
};

}  // namespace game
