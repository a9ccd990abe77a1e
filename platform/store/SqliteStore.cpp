#include "SqliteStore.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "DurableFile.h"
#include "WalCheckpointer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ParseNumber.h"

namespace platform::store {

namespace fs = std::filesystem;

namespace {

// Column kind values; the file format, so never renumber.
constexpr int kindInt = 0;
constexpr int kindFloat = 1;
constexpr int kindString = 2;

// The one table a store file holds; SQLite keeps this text, after "CREATE TABLE ", in its schema.
constexpr std::string_view tableSql =
    "kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

std::string createTableSql() {
    return "CREATE TABLE IF NOT EXISTS " + std::string(tableSql);
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// A corrupt or foreign file, as opposed to one we merely cannot reach right now.
bool meansDamaged(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a database, but not with our table in it
            return true;
        default:
            return false;
    }
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

fs::path unusedBadName(const fs::path& file) {
    fs::path base = withSuffix(file, ".bad-" + utcStamp());
    fs::path name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec) || fs::exists(withSuffix(name, "-wal"), ec); ++n) {
        name = withSuffix(base, "-" + std::to_string(n));
    }
    return name;
}

// A file: URI for path, so that query parameters can say how to open it.
std::string fileUri(const fs::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Kept for a person to look into, not for the game: a file damaged at every start must not fill
// the disk with copies.
constexpr size_t keptDamagedCopies = 3;

// The time stamp and counter of a name unusedBadName made (a log beside it counts with it).
std::optional<std::pair<std::string, int>> damagedCopyOrder(std::string_view rest) {
    if (rest.ends_with("-wal")) rest.remove_suffix(4);
    constexpr size_t stampSize = 15;  // YYYYmmdd-HHMMSS
    if (rest.size() < stampSize) return std::nullopt;
    for (size_t i = 0; i < stampSize; ++i) {
        if (i == 8 ? rest[i] != '-' : !std::isdigit(static_cast<unsigned char>(rest[i]))) {
            return std::nullopt;
        }
    }
    int counter = 0;
    std::string_view tail = rest.substr(stampSize);
    if (!tail.empty()) {
        if (tail.size() < 2 || tail[0] != '-') return std::nullopt;
        auto n = parseInt<int>(tail.substr(1));
        if (!n) return std::nullopt;
        counter = *n;
    }
    return std::make_pair(std::string(rest.substr(0, stampSize)), counter);
}

void pruneDamagedCopies(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".bad-";
    std::map<std::pair<std::string, int>, std::vector<fs::path>> copies;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        if (auto order = damagedCopyOrder(std::string_view(name).substr(prefix.size()))) {
            copies[*order].push_back(it->path());
        }
    }
    while (copies.size() > keptDamagedCopies) {
        for (const fs::path& path : copies.begin()->second) fs::remove(path, ec);
        copies.erase(copies.begin());
    }
}

// Moves the log and index of a file we are about to replace out of the way: replayed onto
// another database they would corrupt it.
void moveCompanions(const fs::path& file, const fs::path& keptAs) {
    std::error_code ec;
    const fs::path wal = withSuffix(file, "-wal");
    if (fs::exists(wal, ec)) {
        if (fs::file_size(wal, ec) > 0 && !ec) fs::rename(wal, withSuffix(keptAs, "-wal"), ec);
        fs::remove(wal, ec);
    }
    fs::remove(withSuffix(file, "-shm"), ec);
    fs::remove(withSuffix(file, "-journal"), ec);
}

bool sameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that -0 replaces 0 and NaN does not rewrite itself forever.
    if (const auto* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

int execSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

struct SchemaCheck {
    int rc = SQLITE_OK;
    bool hasTable = false;
    std::string problem;  // what makes the file not one of ours; empty when it is
};

// Anything beside our table, or our table defined otherwise, is not ours: a trigger or a check
// can make every save fail, or change what is saved, while the file reads as healthy.
SchemaCheck checkSchema(sqlite3* db) {
    SchemaCheck result;
    sqlite3_stmt* stmt = nullptr;
    result.rc =
        sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    if (result.rc != SQLITE_OK) return result;
    const std::string expected = "CREATE TABLE " + std::string(tableSql);
    while ((result.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string type = columnText(stmt, 0), name = columnText(stmt, 1);
        if (type == "table" && name == "kv" && columnText(stmt, 2) == expected) {
            result.hasTable = true;
        } else if (result.problem.empty()) {
            result.problem = "unexpected " + type + " \"" + name + "\" in the schema";
        }
    }
    if (result.rc == SQLITE_DONE) result.rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return result;
}

struct Loaded {
    int rc = SQLITE_OK;
    int skipped = 0;
    std::string problem;  // a row no version of the game writes; empty when there is none
};

Loaded loadRows(sqlite3* db, ValueMap& out) {
    Loaded result;
    sqlite3_stmt* stmt = nullptr;
    result.rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr);
    if (result.rc != SQLITE_OK) return result;
    while ((result.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = columnText(stmt, 0);
        // Read whole: 4294967296 must not pass for kind 0.
        const sqlite3_int64 kind = sqlite3_column_int64(stmt, 1);
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER ||
            (kind != kindInt && kind != kindFloat && kind != kindString)) {
            result.problem = "key \"" + key + "\" has an unknown kind " + columnText(stmt, 1);
            break;
        }
        if (kind == kindInt) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                ++result.skipped;
                continue;
            }
            out.insert_or_assign(std::move(key), StoredValue(static_cast<std::int32_t>(v)));
        } else if (kind == kindFloat) {
            // SQLite stores NaN as NULL.
            float v = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                          ? std::numeric_limits<float>::quiet_NaN()
                          : static_cast<float>(sqlite3_column_double(stmt, 2));
            out.insert_or_assign(std::move(key), StoredValue(v));
        } else {
            out.insert_or_assign(std::move(key), StoredValue(columnText(stmt, 2)));
        }
    }
    if (result.rc == SQLITE_DONE || result.rc == SQLITE_ROW) result.rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return result;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(fs::path dataDir) {
    return open(std::move(dataDir), Options{});
}

std::unique_ptr<SqliteStore> SqliteStore::open(fs::path dataDir, Options options) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(options)));
    store->openIn(dataDir);
    return store;
}

SqliteStore::SqliteStore(Options options) : options_(std::move(options)) {}

std::optional<ValueMap> SqliteStore::readFile(const fs::path& file, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    ValueMap rows;
    Loaded loaded;
    if (rc == SQLITE_OK) loaded = loadRows(db, rows);
    if (rc == SQLITE_OK) rc = loaded.rc;
    if (rc == SQLITE_OK && loaded.skipped > 0) {
        error = std::to_string(loaded.skipped) + " unreadable entries";
        rc = SQLITE_CORRUPT;
    } else if (rc != SQLITE_OK) {
        error = describe(db, rc);
    }
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) return std::nullopt;
    return rows;
}

SqliteStore::~SqliteStore() {
    // A last try for progress that has waited for the disk: the game may have freed the space.
    if ((!pending_.empty() || pendingClear_) && (db_ || (retryOpen_ && reopen()))) {
        commitPending("unsaved progress");
    }
    checkpointer_.reset();
    if (db_) execSql(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    detach();
}

fs::path SqliteStore::goodCopyFile() const {
    return file_.empty() ? fs::path() : withSuffix(file_, ".good");
}

std::uint64_t SqliteStore::checkpointPasses() const {
    return checkpointer_ ? checkpointer_->passes() : 0;
}

void SqliteStore::openIn(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::error("store: cannot create the data folder " + dir.string() + " (" +
                   (ec ? ec.message() : std::string("not a folder")) +
                   "); progress is kept in memory and will not be saved");
        return;
    }
    file_ = dir / options_.fileName;

    ValueMap loaded;
    if (std::string error; !ensureFile(error)) {
        // The good copy, if any, is what the file would have been: show it until it can be put
        // back (a fresh file made later must not replace it).
        const fs::path good = goodCopyFile();
        if (fs::exists(good, ec) && readOnly(good, loaded).health == Health::Good) {
            values_ = std::move(loaded);
        }
        waitForWrites("cannot create " + file_.string() + " (" + error +
                      "); progress is kept in memory and saved once the file can be created");
        return;
    }

    Probe probe = attach(loaded);
    // A second round means the good copy that came back is no better: start empty.
    for (int round = 0; round < 2 && probe.health == Health::Damaged; ++round) {
        if (!keepAside(probe.reason, round == 0)) return;
        probe = attach(loaded);
    }
    if (probe.health == Health::Unavailable) {
        // A full disk or a read-only folder must not hide what was saved.
        Probe read = readOnly(file_, loaded);
        if (read.health == Health::Good) {
            values_ = std::move(loaded);
            noteSkipped(read.skipped);
            waitForWrites("cannot write to " + file_.string() + " (" + probe.reason +
                          "); the saved progress is read from it, and new progress is kept in "
                          "memory and saved once the file can be written");
            return;
        }
        if (read.health == Health::Damaged) probe = read;
    }
    if (probe.health != Health::Good) {
        values_.clear();
        Log::error("store: cannot use " + file_.string() + " (" + probe.reason +
                   "); progress is kept in memory and will not be saved");
        return;
    }
    values_ = std::move(loaded);
    noteSkipped(probe.skipped);
    saveGoodCopy();
    startCheckpointer();
}

void SqliteStore::startCheckpointer() {
    checkpointer_ = std::make_unique<WalCheckpointer>(
        file_, options_.vfs,
        WalCheckpointer::Timing{options_.checkpointFrames, options_.checkpointAfterQuiet,
                                options_.checkpointInterval});
}

void SqliteStore::noteSkipped(int skipped) const {
    if (skipped == 0) return;
    Log::warning("store: " + file_.string() + ": skipped " + std::to_string(skipped) +
                 " unreadable entries");
}

void SqliteStore::waitForWrites(const std::string& message) {
    retryOpen_ = true;
    failing_ = true;
    Log::warning("store: " + message + " (no more messages until a save works)");
}

bool SqliteStore::ensureFile(std::string& error) {
    std::error_code ec;
    if (fs::exists(file_, ec)) return true;
    // Missing next to a good copy: we were stopped while replacing a damaged file.
    const fs::path good = goodCopyFile();
    if (fs::exists(good, ec)) {
        moveCompanions(file_, unusedBadName(file_));
        if (copyDurably(good, file_, error)) {
            Log::warning("store: " + file_.string() + " was missing; restored the last good copy " +
                         good.string());
            return true;
        }
        // A copy that can be read waits for the disk; one that cannot is lost either way.
        ValueMap unused;
        if (readOnly(good, unused).health == Health::Good) return false;
    }
    return createFresh(error);
}

bool SqliteStore::reopen() {
    std::string error;
    if (!ensureFile(error)) return false;
    ValueMap onDisk;
    if (attach(onDisk).health != Health::Good) return false;
    // What this run could not save wins; the rest comes from the file, which may hold more than
    // a reader could see (a log it could not replay).
    if (!pendingClear_) {
        for (const std::string& key : pending_) {
            if (auto it = values_.find(key); it != values_.end()) {
                onDisk.insert_or_assign(key, it->second);
            } else if (auto gone = onDisk.find(key); gone != onDisk.end()) {
                onDisk.erase(gone);
            }
        }
        values_ = std::move(onDisk);
    }
    retryOpen_ = false;
    saveGoodCopy();
    startCheckpointer();
    return true;
}

SqliteStore::Probe SqliteStore::read(sqlite3* db, ValueMap& out) {
    auto fail = [&out](int code, std::string reason) {
        out.clear();
        return Probe{meansDamaged(code) ? Health::Damaged : Health::Unavailable, std::move(reason)};
    };
    sqlite3_stmt* check = nullptr;
    // The full check: a quick one passes rows that sit out of key order, and the next save of
    // such a key then adds a second row that the following launch may read instead.
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    std::string problem;
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (problem.empty() && line && std::strcmp(line, "ok") != 0) problem = line;
        rc = SQLITE_OK;
    }
    std::string message = rc == SQLITE_DONE ? "" : describe(db, rc);
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, message);
    if (!problem.empty()) return fail(SQLITE_CORRUPT, "integrity check: " + problem);
    SchemaCheck schema = checkSchema(db);
    if (schema.rc != SQLITE_OK) return fail(schema.rc, describe(db, schema.rc));
    if (!schema.problem.empty()) return fail(SQLITE_CORRUPT, schema.problem);

    out.clear();
    if (!schema.hasTable) return {Health::Good, ""};
    Loaded result = loadRows(db, out);
    if (result.rc != SQLITE_OK) return fail(result.rc, describe(db, result.rc));
    if (!result.problem.empty()) return fail(SQLITE_CORRUPT, result.problem);
    return {Health::Good, "", result.skipped};
}

SqliteStore::Probe SqliteStore::readOnly(const fs::path& file, ValueMap& out) {
    // A reader that replays the log needs its index beside it, which a read-only folder cannot
    // create and a full disk cannot grow, and it leaves both behind with the file's permissions
    // (a read-only log would then stop saves once the file is writable again). With no log to
    // replay the file holds everything: take it as it stands.
    std::error_code ec;
    const bool hasLog = fs::file_size(withSuffix(file, "-wal"), ec) > 0 && !ec;
    std::vector<const char*> ways;
    if (hasLog) ways.push_back("?mode=ro");
    ways.push_back("?mode=ro&immutable=1");
    Probe first;
    for (const char* how : ways) {
        const std::string uri = fileUri(file) + how;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 options_.vfs.empty() ? nullptr : options_.vfs.c_str());
        if (rc == SQLITE_OK) sqlite3_extended_result_codes(db, 1);
        Probe probe =
            rc == SQLITE_OK ? read(db, out) : Probe{Health::Unavailable, describe(db, rc)};
        sqlite3_close(db);
        if (probe.health != Health::Unavailable) return probe;
        if (first.reason.empty()) first = probe;
    }
    return first;
}

SqliteStore::Probe SqliteStore::attach(ValueMap& loaded) {
    std::error_code ec;
    if (fs::exists(file_, ec) && fs::file_size(file_, ec) == 0 && !ec) {
        return {Health::Damaged, "the file is empty"};
    }
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs);
    if (rc != SQLITE_OK) {
        Probe probe{Health::Unavailable, describe(db_, rc)};
        detach();
        return probe;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file proves sound, closing must not checkpoint: that would fold a leftover log
    // into a damaged file and delete it, when both are to be kept aside untouched.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [this](int code, std::string reason) {
        Probe probe{meansDamaged(code) ? Health::Damaged : Health::Unavailable, std::move(reason)};
        detach();
        return probe;
    };
    // SQLite opens a write-protected file for reading without a word; such a connection would
    // fail every save even after the file is writable again.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");

    Probe probe = read(db_, loaded);
    if (probe.health != Health::Good) {
        detach();
        return probe;
    }

    // Autocheckpoints would run on the writer's thread; ours runs on its own.
    rc = execSql(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "PRAGMA wal_autocheckpoint=0");
    if (rc == SQLITE_OK) rc = execSql(db_, createTableSql().c_str());
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));

    const char* upsertSql =
        "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {{&upsert_, upsertSql},
                      {&clear_, "DELETE FROM kv"},
                      {&remove_, "DELETE FROM kv WHERE key = ?1"},
                      {&begin_, "BEGIN IMMEDIATE"},
                      {&commit_, "COMMIT"},
                      {&rollback_, "ROLLBACK"}};
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    }
    sqlite3_wal_hook(db_, &SqliteStore::onWalCommit, this);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return probe;
}

void SqliteStore::detach() {
    for (sqlite3_stmt** stmt : {&upsert_, &clear_, &remove_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::createFresh(std::string& error) {
    // Built under another name and renamed, so a crash never leaves an empty file behind.
    fs::path tmp = withSuffix(file_, ".new");
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::remove(withSuffix(tmp, "-journal"), ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    if (rc == SQLITE_OK) rc = execSql(db, createTableSql().c_str());
    if (rc != SQLITE_OK) error = describe(db, rc);
    sqlite3_close(db);
    if (rc == SQLITE_OK) {
        fs::rename(tmp, file_, ec);
        if (ec) error = ec.message();
    }
    if (rc != SQLITE_OK || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    syncDirectory(file_.parent_path());
    return true;
}

bool SqliteStore::keepAside(const std::string& reason, bool restoreGoodCopy) {
    detach();
    const fs::path bad = unusedBadName(file_);
    std::error_code ec;
    fs::rename(file_, bad, ec);
    if (ec) {
        Log::error("store: " + file_.string() + " is damaged (" + reason +
                   ") and cannot be moved aside (" + ec.message() +
                   "); progress is kept in memory and will not be saved");
        return false;
    }
    moveCompanions(file_, bad);
    pruneDamagedCopies(file_);
    syncDirectory(file_.parent_path());

    const fs::path good = goodCopyFile();
    std::string error;
    std::string outcome;
    if (!restoreGoodCopy) {
        outcome = "the copy restored from " + good.string() + " is damaged too, starting empty";
    } else if (fs::exists(good, ec)) {
        if (copyDurably(good, file_, error)) {
            outcome = "restored the last good copy " + good.string();
        } else {
            outcome = "could not restore " + good.string() + " (" + error + "), starting empty";
        }
    } else {
        outcome = "no good copy exists, starting empty";
    }
    if (!fs::exists(file_, ec) && !createFresh(error)) {
        outcome += "; cannot create a new file (" + error + ")";
    }
    Log::error("store: " + file_.string() + " is damaged (" + reason + "); kept it as " +
               bad.string() + ", " + outcome);
    return fs::exists(file_, ec);
}

void SqliteStore::saveGoodCopy() {
    const fs::path good = goodCopyFile();
    const fs::path tmp = withSuffix(good, ".tmp");
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::remove(withSuffix(tmp, "-journal"), ec);

    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(dest);
        // A plain rollback-journal file, so that checking or copying it needs no -wal or -shm.
        if (rc == SQLITE_OK) rc = execSql(dest, "PRAGMA journal_mode=DELETE");
    }
    std::string message = rc == SQLITE_OK ? "" : describe(dest, rc);
    sqlite3_close(dest);
    if (rc == SQLITE_OK) fs::rename(tmp, good, ec);
    if (rc != SQLITE_OK || ec) {
        Log::warning("store: cannot save a good copy of " + file_.string() + " as " +
                     good.string() + " (" + (ec ? ec.message() : message) + ")");
        fs::remove(tmp, ec);
        return;
    }
    syncDirectory(good.parent_path());
}

const StoredValue* SqliteStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool SqliteStore::write(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        // Rewriting what is already on disk costs a sync and changes nothing.
        if (sameValue(it->second, value) && pending_.find(key) == pending_.end()) {
            return db_ != nullptr;
        }
        it->second = std::move(value);
    }
    if (!db_) {
        if (!retryOpen_) return false;
        pending_.insert(it->first);
        return reopen() && commitPending(key);
    }
    if (!pending_.empty() || pendingClear_) {
        pending_.insert(it->first);
        return commitPending(key);
    }
    int rc = upsert(it->first, it->second);
    if (rc != SQLITE_DONE) {
        std::string message = describe(db_, rc);
        pending_.insert(it->first);
        noteFailed(key, message);
        return false;
    }
    noteSaved();
    return true;
}

bool SqliteStore::eraseAll() {
    values_.clear();
    if (!db_ && !retryOpen_) return false;
    pending_.clear();
    pendingClear_ = true;
    if (!db_ && !reopen()) return false;
    return commitPending("all keys");
}

bool SqliteStore::applyAll(std::span<const StoreChange> changes) {
    for (const StoreChange& change : changes) {
        if (change.value) {
            values_.insert_or_assign(change.key, *change.value);
        } else if (auto it = values_.find(change.key); it != values_.end()) {
            values_.erase(it);
        }
        pending_.insert(change.key);
    }
    if (!db_ && !(retryOpen_ && reopen())) return false;
    return commitPending("the imported keys");
}

int SqliteStore::remove(const std::string& key) {
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = stepOnce(remove_);
    sqlite3_clear_bindings(remove_);
    return rc;
}

int SqliteStore::upsert(const std::string& key, const StoredValue& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, kindInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kindFloat);
        sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kindString);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    // Drop the pointers into the map before it can change.
    sqlite3_clear_bindings(upsert_);
    return rc;
}

bool SqliteStore::commitPending(std::string_view what) {
    int rc = stepOnce(begin_);
    bool ok = rc == SQLITE_DONE;
    if (ok && pendingClear_) ok = (rc = stepOnce(clear_)) == SQLITE_DONE;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        auto value = values_.find(*it);
        ok = (rc = value != values_.end() ? upsert(value->first, value->second) : remove(*it)) ==
             SQLITE_DONE;
    }
    if (ok) ok = (rc = stepOnce(commit_)) == SQLITE_DONE;
    if (!ok) {
        std::string message = describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) stepOnce(rollback_);
        noteFailed(what, message);
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    noteSaved();
    return true;
}

void SqliteStore::noteSaved() {
    if (!failing_) return;
    failing_ = false;
    Log::info("store: saving to " + file_.string() + " works again");
}

void SqliteStore::noteFailed(std::string_view what, const std::string& message) {
    if (failing_) return;
    failing_ = true;
    Log::error("store: cannot save \"" + std::string(what) + "\" to " + file_.string() + ": " +
               message + "; the game goes on with the value in memory and saves it later " +
               "(no more messages until a save works)");
}

int SqliteStore::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteStore*>(self);
    if (store->checkpointer_) store->checkpointer_->noteCommit(frames);
    return SQLITE_OK;
}

}  // namespace platform::store
