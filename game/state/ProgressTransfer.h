#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Keys.h"

// Carrying the player's progress to another machine: every key the game keeps, exported to one
// file and imported from one, through the current store.
namespace game::state {

struct TransferResult {
    bool ok = false;
    std::string message;           // what happened, for the player
    std::filesystem::path file;    // the file written (an export) or read (an import)
    std::filesystem::path backup;  // an import: where the progress before it was kept
};

class ProgressTransfer {
public:
    static constexpr std::string_view kFormat = "dunecrest-progress";
    // Raised whenever an older game could not read a new file right (a new key included: an
    // older game would drop it unseen).
    static constexpr int kFormatVersion = 3;
    // Exports are "dunecrest-progress-<UTC time>.json", backups before an import
    // "dunecrest-progress-backup-<UTC time>.json", both in the data folder.
    static constexpr std::string_view kFilePrefix = "dunecrest-progress-";
    static constexpr std::string_view kBackupPrefix = "dunecrest-progress-backup-";
    static constexpr std::string_view kExtension = ".json";

    // The kind a progress key is stored as; nothing for a key that is not progress.
    static std::optional<KeyKind> progressKind(std::string_view key);

    static TransferResult exportTo(const std::filesystem::path& file);
    // A new export in the store's data folder, named with the time.
    static TransferResult exportToDataFolder();
    // Checks the whole file, keeps the current progress aside in the data folder, then replaces
    // it with the file's in one write. A file that fails any check changes nothing.
    static TransferResult importFrom(const std::filesystem::path& file);
    // importFrom the newest export in the data folder (a desktop has no file picker here).
    static TransferResult importNewest();
    // The most recently written export (not a backup) in folder.
    static std::optional<std::filesystem::path> newestExport(const std::filesystem::path& folder);
};

}  // namespace game::state
