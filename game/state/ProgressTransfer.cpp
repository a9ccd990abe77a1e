/*
 * Writes the player's progress to one archive file and reads such a file back into the store. An
 * export filters a snapshot of the store through a fixed list of keys and kinds, then encodes it
 * and writes it durably. An import holds the file against the same list, writes the current
 * progress to a backup, and only then hands the store one batch of changes, with a second batch
 * ready to put the old values back. Outcomes come back as a TransferResult whose message is worded
 * for the player.
 */
#include "ProgressTransfer.h"

#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/store/DurableFile.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreArchive.h"

namespace game::state {

namespace fs = std::filesystem;
using platform::store::PersistentStore;
using platform::store::StoreArchive;
using platform::store::StoredValue;
using platform::store::ValueMap;

namespace {

// Owns its name, because carKey and colourKey return temporary strings that a string_view would
// outlive.
struct ProgressKey {
    std::string name;
    KeyKind kind;
};

// The fixed keys, each vehicle's ownership and each paint's flag.
const std::vector<ProgressKey>& progressKeys() {
    // Built on the first call and shared by export and import, so both agree on what counts as
    // progress. After the fixed keys come Car0 to Car3 and CarColor0 to CarColor7, all ints
    // because ownership markers and flags are stored that way.
    static const std::vector<ProgressKey> keys = [] {
        std::vector<ProgressKey> out;
        for (const NamedKey& k : everyFixedKey()) out.push_back({std::string(k.name), k.kind});
        for (int v = 0; v < kVehicleCount; ++v) out.push_back({carKey(v), KeyKind::Int});
        for (int c = 0; c < kColourCount; ++c) out.push_back({colourKey(c), KeyKind::Int});
        return out;
    }();
    return keys;
}

// Kinds are not converted: an int 1 under a float key does not pass. NaN and infinity fail too, so
// they are neither exported nor imported.
bool holdsKind(const StoredValue& value, KeyKind kind) {
    switch (kind) {
        case KeyKind::Int:
            return std::holds_alternative<std::int32_t>(value);
        case KeyKind::Float:
            return std::holds_alternative<float>(value) && std::isfinite(std::get<float>(value));
        case KeyKind::String:
            return std::holds_alternative<std::string>(value);
    }
    return false;
}

// Worded to follow "does not hold" in the export's warning and "should hold" in the import's
// refusal.
const char* kindWords(KeyKind kind) {
    switch (kind) {
        case KeyKind::Int:
            return "a whole number";
        case KeyKind::Float:
            return "a number";
        case KeyKind::String:
            return "a text";
    }
    return "a value";
}

// What the store holds of the progress, as an export carries it. A value of the wrong kind (a
// damaged store) is left out rather than carried to the next machine.
ValueMap currentProgress() {
    const ValueMap all = PersistentStore::current().snapshot();
    ValueMap out;
    // Walking the list instead of the snapshot keeps any other key in the store out of the file;
    // importFrom would refuse the whole file for one such key.
    for (const ProgressKey& key : progressKeys()) {
        auto it = all.find(key.name);
        if (it == all.end()) continue;
        if (!holdsKind(it->second, key.kind)) {
            platform::Log::warning("progress export: \"" + key.name + "\" does not hold " +
                                   kindWords(key.kind) + "; left out");
            continue;
        }
        out.insert(*it);
    }
    return out;
}

// Exports and backups both go through here with the same header, which is what lets a backup be
// imported like an export.
bool writeExport(const fs::path& file, std::string& error) {
    const platform::store::ArchiveHeader header{std::string(ProgressTransfer::kFormat),
                                                ProgressTransfer::kFormatVersion, DUNECREST_VERSION,
                                                platform::store::utcStamp("%Y-%m-%dT%H:%M:%SZ")};
    return platform::store::writeDurably(file, StoreArchive::encode(header, currentProgress()),
                                         error);
}

// A name in folder that no file has yet: two backups in one second must not overwrite each other.
fs::path unusedName(const fs::path& folder, std::string_view prefix) {
    const std::string stem = std::string(prefix) + platform::store::utcStamp();
    fs::path name = folder / (stem + std::string(ProgressTransfer::kExtension));
    std::error_code ec;
    // A taken name gets -1, then -2 and so on before the extension. If exists fails, it returns
    // false and sets ec, so the loop ends and the write that follows has to report the trouble.
    for (int n = 1; fs::exists(name, ec); ++n) {
        name =
            folder / (stem + "-" + std::to_string(n) + std::string(ProgressTransfer::kExtension));
    }
    return name;
}

// ok and backup keep their defaults, so a refusal is told apart by ok alone and the reason is in
// the message.
TransferResult refused(const fs::path& file, const std::string& why) {
    TransferResult result;
    result.file = file;
    result.message = "Nothing was imported from " + file.string() + ": " + why + ".";
    return result;
}

}  // namespace

std::optional<KeyKind> ProgressTransfer::progressKind(std::string_view key) {
    for (const ProgressKey& k : progressKeys()) {
        if (k.name == key) return k.kind;
    }
    return std::nullopt;
}

TransferResult ProgressTransfer::exportTo(const fs::path& file) {
    TransferResult result;
    result.file = file;
    std::string error;
    // A path typed wrong must not replace the store's own file, or anything else of the player's.
    std::error_code ec;
    // Passing the largest int as the version limit lets an export with a higher format version
    // still count as exported progress, so it may be replaced.
    if (fs::exists(file, ec) &&
        !StoreArchive::readFile(file, kFormat, std::numeric_limits<int>::max()).ok()) {
        result.message = "Progress can't be exported to " + file.string() +
                         ": a file that is not exported progress is already there.";
        return result;
    }
    result.ok = writeExport(file, error);
    result.message = result.ok
                         ? "Progress exported to " + file.string() + "."
                         : "Progress can't be exported to " + file.string() + ": " + error + ".";
    return result;
}

TransferResult ProgressTransfer::exportToDataFolder() {
    const fs::path folder = PersistentStore::current().folder();
    // Checked first because a name joined to an empty folder would be a relative path, and the
    // export would land in the working directory.
    if (folder.empty()) {
        TransferResult result;
        result.message = "Progress can't be exported: the game has no data folder.";
        return result;
    }
    return exportTo(unusedName(folder, kFilePrefix));
}

TransferResult ProgressTransfer::importFrom(const fs::path& file) {
    StoreArchive::Read read = StoreArchive::readFile(file, kFormat, kFormatVersion);
    if (!read.ok()) return refused(file, read.error);
    // Every entry is checked before the store is touched, so one bad entry refuses the whole file.
    // An unknown key is refused rather than dropped, since dropping it would lose progress without
    // a word.
    for (const auto& [key, value] : read.values) {
        const auto kind = progressKind(key);
        if (!kind) return refused(file, "it holds \"" + key + "\", which this game does not keep");
        if (!holdsKind(value, *kind)) {
            return refused(file, "\"" + key + "\" should hold " + kindWords(*kind));
        }
    }

    auto& store = PersistentStore::current();
    const fs::path folder = store.folder();
    if (folder.empty()) return refused(file, "the game has no data folder to keep a backup in");
    TransferResult result;
    result.file = file;
    // The backup has to be on the disk before anything is applied; if it can't be written, the
    // import stops with the store unchanged.
    result.backup = unusedName(folder, kBackupPrefix);
    if (std::string error; !writeExport(result.backup, error)) {
        return refused(file, "the current progress can't be kept aside as " +
                                 result.backup.string() + " (" + error + ")");
    }

    const ValueMap before = currentProgress();
    std::vector<platform::store::StoreChange> changes, undo;
    // Both batches name every progress key, with nullopt where there is no value, so the import
    // replaces the progress instead of merging into it. With TotalCoins at 500 in the store and
    // 900 in the file, changes carries 900 and undo 500; a key the file lacks is nullopt in
    // changes.
    for (const ProgressKey& key : progressKeys()) {
        auto it = read.values.find(key.name);
        changes.push_back({key.name, it == read.values.end()
                                         ? std::nullopt
                                         : std::optional<StoredValue>(it->second)});
        auto old = before.find(key.name);
        undo.push_back({key.name, old == before.end() ? std::nullopt
                                                      : std::optional<StoredValue>(old->second)});
    }
    if (!store.apply(changes)) {
        // Not on the disk: the game must not play on with progress a restart would take back.
        store.apply(undo);
        return refused(file, "progress can't be saved right now");
    }
    result.ok = true;
    result.message = "Progress imported from " + file.string() + " (saved by version " +
                     read.header.gameVersion + " on " + read.header.exported +
                     "). Your earlier progress is kept in " + result.backup.string() +
                     "; importing that file (dunecrest --import-progress FILE) brings it back.";
    return result;
}

TransferResult ProgressTransfer::importNewest() {
    const fs::path folder = PersistentStore::current().folder();
    // Without a data folder the search is skipped and the player gets the same message as when
    // nothing is found.
    auto newest = folder.empty() ? std::nullopt : newestExport(folder);
    if (!newest) {
        TransferResult result;
        result.message = "No exported progress was found. Put the file (" +
                         std::string(kFilePrefix) + "....json) in " + folder.string() +
                         " and import again.";
        return result;
    }
    return importFrom(*newest);
}

std::optional<fs::path> ProgressTransfer::newestExport(const fs::path& folder) {
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends
    // with what it has found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Backup names also start with kFilePrefix, so they need their own test; otherwise the
        // backup made by the last import could be picked as the newest export.
        if (!name.starts_with(kFilePrefix) || name.starts_with(kBackupPrefix) ||
            !name.ends_with(kExtension) || !it->is_regular_file(ec)) {
            continue;
        }
        const auto time = it->last_write_time(ec);
        // Skips only this entry: increment sets ec afresh, so the scan goes on.
        if (ec) continue;
        // Equal times are settled by the greater path, so the choice does not depend on the order
        // the directory lists its files.
        if (!newest || time > newestTime || (time == newestTime && it->path() > *newest)) {
            newest = it->path();
            newestTime = time;
        }
    }
    return newest;
}

}  // namespace game::state
