/*
 * Runs the SQLite store against real files in a temporary folder and checks what lands on disk.
 * Saves go through the store's own setters, and the results are read back by plain SQLite, by the
 * store's separate file reader, or by measuring the write-ahead log beside the database. The
 * checkpointing tests start from options that hold the triggers back, then turn on one at a time
 * or use the defaults. Tests that look at the log file or the pass counter do so while the store
 * is open, since a clean close takes the log away.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;

// A log that is missing or can't be measured counts as 0 bytes. A lower bound on the result
// therefore fails without a log, while an upper bound passes, so the latter needs a second check
// beside it.
std::uintmax_t walSize(const fs::path& db) {
    std::error_code ec;
    auto size = fs::file_size(fs::path(db.string() + "-wal"), ec);
    return ec ? 0 : size;
}

TEST(SqliteStore, CleanCloseLeavesOneFileThatPlainSqliteReads) {
    test::TempDir dir;
    fs::path file;
    {
        LogCapture log;
        auto store = SqliteStore::open(dir.path());
        ASSERT_TRUE(store->persistent());
        file = store->file();
        EXPECT_EQ(file.parent_path(), dir.path());
        EXPECT_TRUE(fs::exists(store->goodCopyFile()));
        store->setInt("coins", 250);
        store->setString("name", "it's");
        EXPECT_TRUE(log.lines().empty());
    }
    // Leaving the block destroyed the store, and that close is what has to remove the log.
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'coins'", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 250);
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // SQLite records write-ahead logging in the database file itself, so even this fresh read-only
    // connection reports it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The soak compares the disk with the game's values after every action, the store still open.
TEST(SqliteStore, ReadFileSeesEachSaveWhileTheStoreIsOpen) {
    test::TempDir dir;
    auto store = SqliteStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    std::string error;
    // A store with nothing saved reads as an empty map, which is a result; the absent file below
    // gives no result at all, only an error text.
    EXPECT_EQ(SqliteStore::readFile(store->file(), error), ValueMap{});
    store->setInt("coins", 250);
    store->setFloat("volume", 0.25f);
    EXPECT_EQ(SqliteStore::readFile(store->file(), error), store->snapshot()) << error;
    store->setInt("coins", 260);
    EXPECT_EQ(SqliteStore::readFile(store->file(), error), store->snapshot()) << error;
    EXPECT_EQ(store->getInt("coins"), 260) << "the reader left the store's file alone";

    EXPECT_FALSE(SqliteStore::readFile(dir.path() / "absent.db", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "absent.db")) << "a read creates nothing";
}

// Puts all three triggers out of a test's reach: an hour of quiet, an hour's interval and the
// largest int as frame count. A test can then lower one of them and know which trigger caused a
// pass.
SqliteStore::Options checkpointsOff() {
    SqliteStore::Options options;
    options.checkpointAfterQuiet = std::chrono::hours(1);
    options.checkpointFrames = std::numeric_limits<int>::max();
    options.checkpointInterval = std::chrono::hours(1);
    return options;
}

// With the checkpointer held back the log must keep growing: proof that SQLite's own
// autocheckpoint (which would restart it at 1000 pages, on the writer's thread) is off.
TEST(SqliteStore, WriterNeverCheckpointsItself) {
    test::TempDir dir;
    auto store = SqliteStore::open(dir.path(), checkpointsOff());
    for (int i = 0; i < 1500; ++i) ASSERT_TRUE(store->setInt("odometer", i));
    EXPECT_GT(walSize(store->file()), 1000u * 4096u);
    EXPECT_EQ(store->checkpointPasses(), 0u);
}

struct Trigger {
    const char* name;
    // Changes one field of the held-back options and leaves the other two out of reach, so a pass
    // can come only from the named trigger.
    std::function<void(SqliteStore::Options&)> enable;
};

TEST(SqliteStore, EachCheckpointTriggerRunsAPass) {
    const Trigger triggers[] = {
        {"quiet", [](auto& o) { o.checkpointAfterQuiet = std::chrono::milliseconds(10); }},
        {"threshold", [](auto& o) { o.checkpointFrames = 16; }},
        {"interval", [](auto& o) { o.checkpointInterval = std::chrono::milliseconds(10); }},
    };
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.name);
        test::TempDir dir;
        SqliteStore::Options options = checkpointsOff();
        trigger.enable(options);
        auto store = SqliteStore::open(dir.path(), options);
        // A hundred commits put at least a hundred frames in the log, well past the threshold
        // case's 16.
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(store->setInt("odometer", i));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The loop only reads the counter and saves nothing, so the quiet and interval cases get
        // the idle time they need. It ends at the first pass, and five seconds is just the limit
        // for a slow machine.
        while (store->checkpointPasses() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GT(store->checkpointPasses(), 0u);
    }
}

// Saves come in bursts (a finished race, a purchase); in the pause after one the checkpointer
// folds the log back and it starts over, so it stays small with the default settings.
TEST(SqliteStore, LogStaysSmallWhenSavesComeInBursts) {
    test::TempDir dir;
    auto store = SqliteStore::open(dir.path());
    for (int burst = 0; burst < 20; ++burst) {
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(store->setInt("odometer", burst * 100 + i));
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    // Unchecked, 2000 commits of at least one 4 KiB page each make an 8 MB log.
    EXPECT_LT(walSize(store->file()), 2u * 1024u * 1024u);
    // The size check alone would also pass with no log file, which measures as 0, so a pass must
    // have been counted too.
    EXPECT_GT(store->checkpointPasses(), 0u);
}

}  // namespace
}  // namespace platform::store
