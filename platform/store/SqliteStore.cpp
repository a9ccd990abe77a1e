#include "SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "WalCheckpointer.h"
#include "platform/runtime/Log.h"

namespace platform::store {

namespace fs = std::filesystem;

namespace {

// Column kind values; the file format, so never renumber.
constexpr int kindInt = 0;
constexpr int kindFloat = 1;
constexpr int kindString = 2;

constexpr const char* schemaSql =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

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

bool syncFd(int fd) {
    while (fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool syncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = syncFd(fd);
    ::close(fd);
    return ok;
}

// Makes a rename or removal in dir survive a power cut.
void syncDirectory(const fs::path& dir) {
    syncPath(dir, O_RDONLY | O_DIRECTORY);
}

// Copies from to to so that to is either the old file or the whole new one, never a part.
bool copyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    fs::path tmp = withSuffix(to, ".tmp");
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec && !syncPath(tmp, O_RDWR)) ec = std::error_code(errno, std::generic_category());
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    syncDirectory(to.parent_path());
    return true;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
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

struct Loaded {
    int rc = SQLITE_OK;
    int skipped = 0;
};

Loaded loadRows(sqlite3* db, ValueMap& out) {
    Loaded result;
    sqlite3_stmt* stmt = nullptr;
    result.rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr);
    if (result.rc != SQLITE_OK) return result;
    while ((result.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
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
        } else if (kind == kindString) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            std::string v(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            out.insert_or_assign(std::move(key), StoredValue(std::move(v)));
        } else {
            ++result.skipped;
        }
    }
    if (result.rc == SQLITE_DONE) result.rc = SQLITE_OK;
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
    const fs::path good = goodCopyFile();

    // A missing file next to a good copy means we were stopped while replacing a damaged one.
    if (!fs::exists(file_, ec) && fs::exists(good, ec)) {
        std::string error;
        moveCompanions(file_, unusedBadName(file_));
        if (copyDurably(good, file_, error)) {
            Log::warning("store: " + file_.string() + " was missing; restored the last good copy " +
                         good.string());
        }
    }
    if (!fs::exists(file_, ec)) {
        std::string error;
        if (!createFresh(error)) {
            Log::error("store: cannot create " + file_.string() + " (" + error +
                       "); progress is kept in memory and will not be saved");
            return;
        }
    }

    Probe probe = attach();
    if (probe.health == Health::Damaged) {
        if (!keepAside(probe.reason)) return;
        probe = attach();
    }
    if (probe.health != Health::Good) {
        detach();
        values_.clear();
        Log::error("store: cannot use " + file_.string() + " (" + probe.reason +
                   "); progress is kept in memory and will not be saved");
        return;
    }
    saveGoodCopy();
    checkpointer_ = std::make_unique<WalCheckpointer>(
        file_, options_.vfs,
        WalCheckpointer::Timing{options_.checkpointFrames, options_.checkpointAfterQuiet,
                                options_.checkpointInterval});
}

SqliteStore::Probe SqliteStore::attach() {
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

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    std::string problem;
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (problem.empty() && line && std::strcmp(line, "ok") != 0) problem = line;
        rc = SQLITE_OK;
    }
    std::string message = rc == SQLITE_DONE ? "" : describe(db_, rc);
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc, message);
    if (!problem.empty()) return fail(SQLITE_CORRUPT, "integrity check: " + problem);

    // Autocheckpoints would run on the writer's thread; ours runs on its own.
    rc = execSql(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "PRAGMA wal_autocheckpoint=0");
    if (rc == SQLITE_OK) rc = execSql(db_, schemaSql);
    if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));

    ValueMap loaded;
    Loaded result = loadRows(db_, loaded);
    if (result.rc != SQLITE_OK) return fail(result.rc, describe(db_, result.rc));
    if (result.skipped > 0) {
        Log::warning("store: " + file_.string() + ": skipped " + std::to_string(result.skipped) +
                     " unreadable entries");
    }

    const char* upsertSql =
        "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {{&upsert_, upsertSql},
                      {&clear_, "DELETE FROM kv"},
                      {&begin_, "BEGIN IMMEDIATE"},
                      {&commit_, "COMMIT"},
                      {&rollback_, "ROLLBACK"}};
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, describe(db_, rc));
    }
    sqlite3_wal_hook(db_, &SqliteStore::onWalCommit, this);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    values_ = std::move(loaded);
    return {Health::Good, ""};
}

void SqliteStore::detach() {
    for (sqlite3_stmt** stmt : {&upsert_, &clear_, &begin_, &commit_, &rollback_}) {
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
    if (rc == SQLITE_OK) rc = execSql(db, schemaSql);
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

bool SqliteStore::keepAside(const std::string& reason) {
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
    syncDirectory(file_.parent_path());

    const fs::path good = goodCopyFile();
    std::string error;
    std::string outcome;
    if (fs::exists(good, ec)) {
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
    if (!db_) return false;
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
    if (!db_) return false;
    pending_.clear();
    pendingClear_ = true;
    return commitPending("all keys");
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
        if (value != values_.end()) ok = (rc = upsert(value->first, value->second)) == SQLITE_DONE;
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
