#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "PersistentStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store {

class WalCheckpointer;

// The store on disk: one SQLite file in the data folder. Reads come from a map loaded at open;
// each write is its own durable transaction (WAL, synchronous=FULL), and the log is checkpointed
// on a background thread so no save stalls a frame. Writing the value a key already holds is free.
//
// Faults never reach the game. A damaged file found at open (one that fails its integrity check,
// or holds anything but our table and its rows: a trigger, an unknown kind) is kept aside as
// <file>.bad-<UTC time>, the newest three such copies kept, and the copy saved at the last clean
// open (<file>.good) comes back; if the folder or file cannot be used at all the store runs on
// memory. A save that fails (full disk, read-only device) is logged once, the new value stays
// readable, and unsaved values are written with the next save that works. A file that cannot be
// written at open (a full disk, a read-only folder or file) is read as it stands, so nothing saved
// is hidden, and each save tries to open it for writing again, as does closing.
class SqliteStore final : public PersistentStore {
public:
    struct Options {
        std::string fileName = "progress.db";
        // SQLite VFS to open the file through; empty for the default (tests inject faults here).
        std::string vfs;
        // A checkpoint runs once saves have paused this long (the pass can then fold the whole log
        // back and the log starts over)...
        std::chrono::milliseconds checkpointAfterQuiet{50};
        // ...or, while they keep coming, once the log holds this many pages (about 4 MB at
        // 4 KiB pages, at most four passes a second) or this long after a commit.
        int checkpointFrames = 1000;
        std::chrono::milliseconds checkpointInterval{2000};
    };

    // Never returns null: on total failure the store runs on memory and logs one error line.
    static std::unique_ptr<SqliteStore> open(std::filesystem::path dataDir);
    static std::unique_ptr<SqliteStore> open(std::filesystem::path dataDir, Options options);
    ~SqliteStore() override;

    ValueMap snapshot() const override { return values_; }
    std::filesystem::path folder() const override { return file_.parent_path(); }
    // What a store file holds on disk, read through a read-only connection of its own (the
    // store may have it open meanwhile); nothing when it cannot be read, with why in `error`.
    static std::optional<ValueMap> readFile(const std::filesystem::path& file, std::string& error);

    // True when saves go to the file now; false on memory, or while the file can only be read.
    bool persistent() const { return db_ != nullptr; }
    bool savingBlocked() const override { return db_ == nullptr || failing_; }
    // The database file; empty when the data folder could not be created.
    const std::filesystem::path& file() const { return file_; }
    // Where the copy from the last clean open lives.
    std::filesystem::path goodCopyFile() const;
    // Background checkpoint passes run so far (diagnostics).
    std::uint64_t checkpointPasses() const;

private:
    enum class Health { Good, Damaged, Unavailable };
    struct Probe {
        Health health = Health::Unavailable;
        std::string reason;
        int skipped = 0;  // entries the game cannot use (an int past 32 bits)
    };

    explicit SqliteStore(Options options);

    const StoredValue* find(std::string_view key) const override;
    bool write(std::string_view key, StoredValue value) override;
    bool eraseAll() override;
    bool applyAll(std::span<const StoreChange> changes) override;

    void openIn(const std::filesystem::path& dir);
    // Opens the file for writing; loaded receives what it holds.
    Probe attach(ValueMap& loaded);
    void detach();
    // Checks that db holds a sound store and reads it into out.
    static Probe read(sqlite3* db, ValueMap& out);
    // Reads file without writing anything, not even a log or its index.
    Probe readOnly(const std::filesystem::path& file, ValueMap& out);
    // Puts back a missing file from the good copy, or creates a fresh one.
    bool ensureFile(std::string& error);
    // Saves wait in memory; each one tries reopen() first.
    void waitForWrites(const std::string& message);
    bool reopen();
    void startCheckpointer();
    void noteSkipped(int skipped) const;
    bool createFresh(std::string& error);
    bool keepAside(const std::string& reason, bool restoreGoodCopy);
    void saveGoodCopy();

    int upsert(const std::string& key, const StoredValue& value);
    int remove(const std::string& key);
    bool commitPending(std::string_view what);
    void noteSaved();
    void noteFailed(std::string_view what, const std::string& message);
    static int onWalCommit(void* self, sqlite3* db, const char* dbName, int frames);

    Options options_;
    std::filesystem::path file_;
    ValueMap values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::unique_ptr<WalCheckpointer> checkpointer_;

    // Keys whose latest value is only in memory because a save failed; written by the next save
    // that works (a key no longer in values_ is removed). pendingClear_: a deleteAll is still
    // to be written.
    std::set<std::string, std::less<>> pending_;
    bool pendingClear_ = false;
    bool failing_ = false;
    // The file could not be opened for writing at open: each save tries again.
    bool retryOpen_ = false;
};

}  // namespace platform::store
