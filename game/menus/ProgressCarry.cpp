/*
 * Passes export and import on to ProgressTransfer and reports either result in one notice popup. A
 * successful import refreshes the values held in memory at once, but the scene is loaded only when
 * the notice is closed, so the player can read the message first. imported_ carries that pending
 * load from ImportProgress to CloseNotice.
 */
#include "ProgressCarry.h"

#include "AccessibilitySettings.h"
#include "game/balances/ScoreManager.h"
#include "game/state/Keys.h"
#include "game/state/ProgressTransfer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using state::ProgressTransfer;

void ProgressCarry::describe(platform::Schema<ProgressCarry>& s) {
    s.field("notice", &ProgressCarry::notice)
        .field("noticeTitle", &ProgressCarry::noticeTitle)
        .field("noticeText", &ProgressCarry::noticeText)
        .field("afterImport", &ProgressCarry::afterImport)
        .op("ExportProgress", &ProgressCarry::ExportProgress)
        .op("ImportProgress", &ProgressCarry::ImportProgress)
        .op("CloseNotice", &ProgressCarry::CloseNotice);
}

void ProgressCarry::ExportProgress() {
    const auto result = ProgressTransfer::exportToDataFolder();
    show(result.ok ? "Progress exported" : "Export failed", result.message);
}

void ProgressCarry::ImportProgress() {
    const auto result = ProgressTransfer::importNewest();
    platform::Log::info("progress import: " + result.message);
    if (result.ok) {
        // The balance in memory would otherwise be written back over the imported one.
        ScoreManager::forgetBalance();
        // Runs after forgetBalance, so the imported total is what stays in memory. With no stored
        // total, TotalCoins is not assigned here.
        if (auto coins = state::readIfPresent(state::kTotalCoins))
            ScoreManager::TotalCoins = *coins;
        AccessibilitySettings::applyStored();  // the imported text size, as the rest shows
        imported_ = true;
    }
    show(result.ok ? "Progress imported" : "Nothing imported", result.message);
}

void ProgressCarry::CloseNotice() {
    platform::setShown(notice, false);
    if (!imported_) return;
    // Cleared before the load, so closing the notice again does not request a second one.
    imported_ = false;
    platform::Runtime::current().scenes().loadScene(afterImport);
}

void ProgressCarry::show(const std::string& title, const std::string& text) {
    if (noticeTitle) noticeTitle->setText(title);
    if (noticeText) noticeText->setText(text);
    platform::setShown(notice, true);
}

}  // namespace game
