// A damaged progress file found at open: kept aside, the copy from the last clean open restored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<fs::path> keptAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("progress.db.bad-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Runs SQL on a store file as another program could, around the store.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
    bool goodCopyExists;
};

// Damage done to the file's bytes.
std::function<void(const fs::path&)> bytes(std::string (*change)(const std::string&)) {
    return [change](const fs::path& file) { writeAll(file, change(readAll(file))); };
}

// A file that is a sound database but not a sound store.
std::function<void(const fs::path&)> sql(const char* statements) {
    return [statements](const fs::path& file) { runSql(file, statements); };
}

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFile : public ::testing::TestWithParam<Damage> {
protected:
    // Enough rows to span many pages, so a cut or a bad page really loses data.
    static constexpr int rows = 400;
    static std::string rowText(int i) { return "lap " + std::to_string(i) + std::string(60, '.'); }

    test::TempDir dir;
};

TEST_P(DamagedFile, IsKeptAsideAndTheLastGoodCopyComesBack) {
    const Damage& damage = GetParam();
    fs::path file;
    {
        auto store = SqliteStore::open(dir.path());
        for (int i = 0; i < rows; ++i) store->setString("lap" + std::to_string(i), rowText(i));
        store->setInt("coins", 1200);
    }
    {
        // This open is clean, so it saves the good copy; what follows is newer than the copy.
        auto store = SqliteStore::open(dir.path());
        file = store->file();
        store->setInt("coins", 1300);
        store->setInt("boughtAfterCopy", 1);
    }
    if (!damage.goodCopyExists) fs::remove(file.string() + ".good");
    damage.apply(file);
    const std::string damaged = readAll(file);

    LogCapture log;
    auto store = SqliteStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_TRUE(log.contains("damaged"));

    auto aside = keptAside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside[0]), damaged);
    EXPECT_TRUE(log.contains(aside[0].string()));

    if (damage.goodCopyExists) {
        EXPECT_EQ(store->getInt("coins"), 1200);
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(store->getString("lap" + std::to_string(i)), rowText(i)) << i;
        }
    } else {
        EXPECT_FALSE(store->hasKey("coins"));
    }
    EXPECT_FALSE(store->hasKey("boughtAfterCopy"));

    // The recovered store is a normal one again.
    EXPECT_TRUE(store->setInt("coins", 5));
    store.reset();
    log.clear();
    store = SqliteStore::open(dir.path());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_EQ(keptAside(dir.path()).size(), 1u);
}

std::string truncateToHalf(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}
std::string garbleHeader(const std::string& bytes) {
    std::string out = bytes;
    for (size_t i = 0; i < 100 && i < out.size(); ++i) out[i] = static_cast<char>(0xA5 ^ i);
    return out;
}
std::string makeEmpty(const std::string&) {
    return {};
}
std::string garbleTablePages(const std::string& bytes) {
    // Leave page 1 (the schema) alone, scribble over the table's pages.
    std::string out = bytes;
    for (size_t i = 4096; i < out.size(); i += 7) out[i] = static_cast<char>(i * 31);
    return out;
}

std::string keyOutOfOrder(const std::string& bytes) {
    // Every page stays well formed; one key no longer sorts where it sits. A quick check of the
    // file passes it, and an upsert then missed the row and wrote the key a second time.
    std::string out = bytes;
    const size_t at = out.find("lap200");
    if (at != std::string::npos) out.replace(at, 6, "zzz200");
    return out;
}

// A trigger that rejects or rewrites saves, or a table defined otherwise, leaves a file that reads
// as healthy while every save fails or lands changed.
constexpr const char* triggerRejectingSaves =
    "CREATE TRIGGER no_inserts BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;"
    "CREATE TRIGGER no_updates BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'no'); END";
constexpr const char* keysFoldedToOneCase =
    "CREATE TABLE kv2(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID; INSERT INTO kv2 SELECT * FROM kv; DROP TABLE kv;"
    "ALTER TABLE kv2 RENAME TO kv";

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFile,
    ::testing::Values(Damage{"TruncatedToHalf", bytes(truncateToHalf), true},
                      Damage{"GarbageHeader", bytes(garbleHeader), true},
                      Damage{"ZeroLength", bytes(makeEmpty), true},
                      Damage{"GarbledPages", bytes(garbleTablePages), true},
                      Damage{"KeyOutOfOrder", bytes(keyOutOfOrder), true},
                      Damage{"GarbageHeaderWithoutGoodCopy", bytes(garbleHeader), false},
                      Damage{"ZeroLengthWithoutGoodCopy", bytes(makeEmpty), false},
                      Damage{"KindPastTheIntRange",
                             sql("UPDATE kv SET kind = 4294967296 WHERE key = 'lap7'"), true},
                      Damage{"UnknownKind", sql("UPDATE kv SET kind = 3 WHERE key = 'lap7'"), true},
                      Damage{"KindNotAWholeNumber",
                             sql("UPDATE kv SET kind = 0.5 WHERE key = 'lap7'"), true},
                      Damage{"TriggerRejectingSaves", sql(triggerRejectingSaves), true},
                      Damage{"TriggerRewritingSaves",
                             sql("CREATE TRIGGER zero AFTER UPDATE ON kv BEGIN "
                                 "UPDATE kv SET value = 0 WHERE key = NEW.key; END"),
                             true},
                      Damage{"KeysFoldedToOneCase", sql(keysFoldedToOneCase), true},
                      Damage{"ForeignTable", sql("CREATE TABLE scores(name, points)"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The good copy is as hostile as the file: both are kept aside and the store starts empty, with
// saves that work.
TEST(SqliteStoreDamage, AGoodCopyAsBadAsTheFileIsKeptAsideToo) {
    test::TempDir dir;
    fs::path file;
    {
        auto store = SqliteStore::open(dir.path());
        file = store->file();
        store->setInt("coins", 1200);
    }
    runSql(file, triggerRejectingSaves);
    runSql(file.string() + ".good", triggerRejectingSaves);

    LogCapture log;
    auto store = SqliteStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    EXPECT_EQ(keptAside(dir.path()).size(), 2u);
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_TRUE(store->setInt("coins", 5));
    store.reset();
    log.clear();
    store = SqliteStore::open(dir.path());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->getInt("coins"), 5);
}

// A file damaged at every start keeps the newest three copies, not one more each time. The
// counter of copies made in one second orders by number: -10 is newer than -2.
TEST(SqliteStoreDamage, OnlyTheNewestThreeCopiesAreKept) {
    test::TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    const fs::path oldest = dir.path() / "progress.db.bad-20200101-000000";
    writeAll(oldest, "old 0");
    writeAll(oldest.string() + "-wal", "old 0 log");
    writeAll(oldest.string() + "-2", "old 1");
    writeAll(oldest.string() + "-10", "old 2");
    const fs::path notes = dir.path() / "progress.db.bad-notes.txt";
    writeAll(notes, "not a copy");

    for (int start = 0; start < 2; ++start) {
        writeAll(file, "damaged at start " + std::to_string(start) + std::string(4096, '!'));
        auto store = SqliteStore::open(dir.path());
        ASSERT_TRUE(store->persistent());
    }
    std::multiset<std::string> kept;
    for (const fs::path& copy : keptAside(dir.path())) {
        if (copy != notes) kept.insert(readAll(copy).substr(0, 18));
    }
    EXPECT_EQ(kept,
              (std::multiset<std::string>{"old 2", "damaged at start 0", "damaged at start 1"}));
    EXPECT_TRUE(fs::exists(notes));
}

// A log left beside the damaged file belongs to it: replayed onto the restored copy it would
// write another database's pages into it.
TEST(SqliteStoreDamage, LeftoverLogIsKeptAsideNotReplayed) {
    test::TempDir dir;
    fs::path file;
    {
        auto store = SqliteStore::open(dir.path());
        file = store->file();
        for (int i = 0; i < 50; ++i) store->setString("lap" + std::to_string(i), "original");
    }
    const fs::path wal = file.string() + "-wal";
    const fs::path savedWal = dir.path() / "saved-wal";
    {
        SqliteStore::Options noCheckpoints;
        noCheckpoints.checkpointAfterQuiet = std::chrono::hours(1);
        noCheckpoints.checkpointFrames = std::numeric_limits<int>::max();
        noCheckpoints.checkpointInterval = std::chrono::hours(1);
        auto store = SqliteStore::open(dir.path(), noCheckpoints);
        for (int i = 0; i < 50; ++i) store->setString("lap" + std::to_string(i), "changed");
        fs::copy_file(wal, savedWal);
    }
    writeAll(file, garbleHeader(readAll(file)));
    fs::copy_file(savedWal, wal, fs::copy_options::overwrite_existing);

    LogCapture log;
    auto store = SqliteStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(store->getString("lap" + std::to_string(i)), "original");
    auto aside = keptAside(dir.path());
    ASSERT_EQ(aside.size(), 2u);  // the file and its log
    store.reset();
    log.clear();
    store = SqliteStore::open(dir.path());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->getString("lap0"), "original");
}

// Stopped between moving a damaged file aside and restoring the copy: the next open finishes.
TEST(SqliteStoreDamage, MissingFileNextToAGoodCopyIsRestored) {
    test::TempDir dir;
    fs::path file;
    {
        auto store = SqliteStore::open(dir.path());
        file = store->file();
        store->setInt("coins", 1200);
    }
    { SqliteStore::open(dir.path()); }  // saves the good copy
    fs::remove(file);

    LogCapture log;
    auto store = SqliteStore::open(dir.path());
    EXPECT_EQ(store->getInt("coins"), 1200);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains(file.string()));
}

}  // namespace
}  // namespace platform::store
