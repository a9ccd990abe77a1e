#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// Counts clicks of a button into a store key and shows the count: the start scene's proof that
// bindings, texts and saved progress work end to end.
class ClickCounter : public platform::Component {
public:
    platform::Ref<platform::ui::Text> label;
    std::string storeKey = "DemoClicks";

    void onStart() override;
    void Click();
    void ResetCount();

    static void describe(platform::Schema<ClickCounter>& s);

private:
    void show();
    int count_ = 0;
};

}  // namespace game
