#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// The settings panel's Export and Import of the player's progress (game/state/ProgressTransfer):
// exports go to the data folder, an import reads the newest export there, and a notice popup
// says what happened and where the files are. After an import its OK starts `afterImport` again,
// so every screen reads the new progress.
class ProgressCarry : public platform::Component {
public:
    platform::Ref<platform::SceneObject> notice;
    platform::Ref<platform::ui::Text> noticeTitle, noticeText;
    std::string afterImport = "MainMenu";

    static void describe(platform::Schema<ProgressCarry>& s);

    void ExportProgress();
    void ImportProgress();
    void CloseNotice();

private:
    void show(const std::string& title, const std::string& text);
    bool imported_ = false;
};

}  // namespace game
