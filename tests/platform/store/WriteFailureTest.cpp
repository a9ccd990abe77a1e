// Saves that fail (full disk, read-only device, failing sync) and a data folder that cannot exist.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "FaultVfs.h"
#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;
using ::testing::AnyOf;

struct Fault {
    const char* name;
    int writeRc;
    int syncRc;
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

SqliteStore::Options throughFaults() {
    SqliteStore::Options options;
    options.vfs = test::FaultVfs::name;
    // Keep the checkpointer out of the way: only saves should meet the fault.
    options.checkpointAfterQuiet = std::chrono::hours(1);
    options.checkpointFrames = std::numeric_limits<int>::max();
    options.checkpointInterval = std::chrono::hours(1);
    return options;
}

class FailingSaves : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override { vfs.heal(); }
    void TearDown() override { vfs.heal(); }

    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(dir.path(), throughFaults()); }
    void breakDisk() {
        vfs.failWrites(GetParam().writeRc);
        vfs.failSyncs(GetParam().syncRc);
    }

    test::FaultVfs& vfs = test::FaultVfs::instance();
    test::TempDir dir;
};

TEST_P(FailingSaves, AreLoggedOnceAndTheGameReadsTheNewValue) {
    auto store = open();
    ASSERT_TRUE(store->setInt("coins", 10));
    LogCapture log;
    breakDisk();
    EXPECT_FALSE(store->setInt("coins", 20));
    EXPECT_FALSE(store->setString("name", "Ayla"));
    EXPECT_FALSE(store->setFloat("volume", 0.25f));
    EXPECT_FALSE(store->setInt("coins", 30));
    EXPECT_GT(vfs.failedCalls.load(), 0);
    EXPECT_EQ(store->getInt("coins"), 30);
    EXPECT_EQ(store->getString("name"), "Ayla");
    EXPECT_EQ(store->getFloat("volume"), 0.25f);
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(store->file().string()));

    // A later spell of failures is news again, once.
    vfs.heal();
    EXPECT_TRUE(store->setInt("gems", 1));
    EXPECT_TRUE(log.contains("works again"));
    breakDisk();
    EXPECT_FALSE(store->setInt("gems", 2));
    EXPECT_FALSE(store->setInt("gems", 3));
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_P(FailingSaves, LoseNothingAlreadyStored) {
    {
        auto store = open();
        store->setInt("coins", 10);
        store->setString("car", "dune buggy");
        breakDisk();
        store->setInt("coins", 20);
        store->deleteAll();
        store->setInt("coins", 30);
        EXPECT_FALSE(store->hasKey("car"));
    }  // closed while the disk is still bad
    vfs.heal();
    auto store = open();
    // A failed sync may or may not have left its commit on disk; a failed write never does.
    if (GetParam().writeRc) {
        EXPECT_EQ(store->getInt("coins"), 10);
        EXPECT_EQ(store->getString("car"), "dune buggy");
    } else {
        EXPECT_THAT(store->getInt("coins"), AnyOf(10, 20, 30));
    }
}

TEST_P(FailingSaves, NextWorkingSaveWritesWhatWasMissed) {
    {
        auto store = open();
        store->setInt("coins", 10);
        store->setInt("stale", 1);
        breakDisk();
        store->setInt("coins", 20);
        store->deleteAll();
        store->setInt("coins", 30);
        store->setString("name", "Ayla");
        vfs.heal();
        EXPECT_TRUE(store->setInt("gems", 4));
    }
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 30);
    EXPECT_EQ(store->getString("name"), "Ayla");
    EXPECT_EQ(store->getInt("gems"), 4);
    EXPECT_FALSE(store->hasKey("stale"));
}

INSTANTIATE_TEST_SUITE_P(Store, FailingSaves,
                         ::testing::Values(Fault{"DiskFull", SQLITE_FULL, 0},
                                           Fault{"ReadOnlyDevice", SQLITE_READONLY, 0},
                                           Fault{"WriteIoError", SQLITE_IOERR_WRITE, 0},
                                           Fault{"SyncFails", 0, SQLITE_IOERR_FSYNC}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault is already there when the game starts: the file can be read but not written. The
// fault VFS stands in for the system; the permission cases are the real thing, for a player who
// is not root.
struct StartFault {
    const char* name;
    std::function<void(test::FaultVfs&, const fs::path& dir)> apply;
    std::function<void(test::FaultVfs&, const fs::path& dir)> heal;
    bool realPermissions = false;
};

void PrintTo(const StartFault& c, std::ostream* os) {
    *os << c.name;
}

void healVfs(test::FaultVfs& vfs, const fs::path&) {
    vfs.heal();
}

void setPermissions(const fs::path& dir, fs::perms folder, fs::perms file) {
    std::error_code ec;
    fs::permissions(dir / "progress.db", file, ec);
    fs::permissions(dir, folder, ec);
}

constexpr auto readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;
constexpr auto readOnlyFile = fs::perms::owner_read;
constexpr auto usualFolder = fs::perms::owner_all;
constexpr auto usualFile = fs::perms::owner_read | fs::perms::owner_write;

const StartFault startFaults[] = {
    {"DiskFull", [](auto& vfs, auto&) { vfs.fillDisk(); }, healVfs},
    {"ReadOnlyFolder", [](auto& vfs, auto&) { vfs.makeReadOnly(test::FaultVfs::ReadOnly::Folder); },
     healVfs},
    {"ReadOnlyFile", [](auto& vfs, auto&) { vfs.makeReadOnly(test::FaultVfs::ReadOnly::File); },
     healVfs},
    {"FolderWithoutWritePermission",
     [](auto&, auto& dir) { setPermissions(dir, readOnlyFolder, readOnlyFile); },
     [](auto&, auto& dir) { setPermissions(dir, usualFolder, usualFile); }, true},
    {"FileWithoutWritePermission",
     [](auto&, auto& dir) { setPermissions(dir, usualFolder, readOnlyFile); },
     [](auto&, auto& dir) { setPermissions(dir, usualFolder, usualFile); }, true},
};

class BlockedAtStart : public ::testing::TestWithParam<StartFault> {
protected:
    void SetUp() override {
        vfs.heal();
        if (GetParam().realPermissions && geteuid() == 0) {
            GTEST_SKIP() << "permissions do not stop root; the fault VFS cases stand in";
        }
    }
    void TearDown() override {
        GetParam().heal(vfs, dir.path());
        vfs.heal();
    }

    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(dir.path(), throughFaults()); }
    void saveProgress() {
        auto store = open();
        ASSERT_TRUE(store->setInt("coins", 1200));
        ASSERT_TRUE(store->setString("car", "dune buggy"));
        ASSERT_TRUE(store->setFloat("volume", 0.5f));
        ASSERT_TRUE(store->setInt("stale", 1));
    }
    // Leaves the files as a run killed after saving coins 1250 would: that save is only in the
    // log, beside the index the run had built.
    void saveMoreAndGetKilled() {
        const fs::path file = dir.path() / "progress.db";
        const fs::path killed = dir.path() / "killed";
        const char* suffixes[] = {"", "-wal", "-shm"};
        {
            auto store = open();
            ASSERT_TRUE(store->setInt("coins", 1250));
            for (const char* s : suffixes) {
                fs::copy_file(file.string() + s, killed.string() + s);
            }
        }
        for (const char* s : suffixes) {
            fs::rename(killed.string() + s, file.string() + s);
        }
    }
    void breakDisk() { GetParam().apply(vfs, dir.path()); }
    void healDisk() { GetParam().heal(vfs, dir.path()); }

    test::FaultVfs& vfs = test::FaultVfs::instance();
    test::TempDir dir;
};

TEST_P(BlockedAtStart, ShowsWhatWasSavedAndSavesWhatIsEarnedOnceWritingWorks) {
    saveProgress();
    breakDisk();
    LogCapture log;
    auto store = open();
    EXPECT_TRUE(store->savingBlocked());
    EXPECT_EQ(store->getInt("coins"), 1200);
    EXPECT_EQ(store->getString("car"), "dune buggy");
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains(store->file().string()));

    EXPECT_FALSE(store->setInt("coins", 1300));
    EXPECT_FALSE(store->setInt("gems", 4));
    EXPECT_FALSE(store->setString("car", "snow crawler"));
    EXPECT_EQ(store->getInt("coins"), 1300);
    EXPECT_EQ(store->getString("car"), "snow crawler");
    EXPECT_EQ(log.lines().size(), 1u);

    healDisk();
    EXPECT_TRUE(store->setInt("level", 3));
    EXPECT_FALSE(store->savingBlocked());
    EXPECT_TRUE(log.contains("works again"));
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 1u);

    store.reset();
    log.clear();
    store = open();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->getInt("coins"), 1300);
    EXPECT_EQ(store->getInt("gems"), 4);
    EXPECT_EQ(store->getString("car"), "snow crawler");
    EXPECT_EQ(store->getFloat("volume"), 0.5f);
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(store->getInt("stale"), 1);
}

TEST_P(BlockedAtStart, ShowsSavesThatAKilledRunLeftInTheLog) {
    saveProgress();
    saveMoreAndGetKilled();
    breakDisk();
    // (With the index already there a full disk lets the file open; the first save finds out.)
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 1250);
    EXPECT_EQ(store->getString("car"), "dune buggy");
    healDisk();
    EXPECT_TRUE(store->setInt("gems", 4));
    store.reset();
    store = open();
    EXPECT_EQ(store->getInt("coins"), 1250);
    EXPECT_EQ(store->getInt("gems"), 4);
}

// Space freed and the game closed before its next save: closing writes what waited, a reset of
// the progress included.
TEST_P(BlockedAtStart, WhatWaitsIsWrittenAtCloseOnceWritingWorks) {
    saveProgress();
    breakDisk();
    {
        auto store = open();
        store->setInt("coins", 1300);
        store->deleteAll();
        store->setInt("gems", 4);
        healDisk();
    }
    auto store = open();
    EXPECT_FALSE(store->savingBlocked());
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_FALSE(store->hasKey("car"));
    EXPECT_EQ(store->getInt("gems"), 4);
}

INSTANTIATE_TEST_SUITE_P(Store, BlockedAtStart, ::testing::ValuesIn(startFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A first start on a full disk or a read-only folder: nothing saved yet, and the progress of that
// first run is not lost either.
TEST(SqliteStoreFolder, ThatCannotTakeANewFileSavesTheFirstRunOnceItCan) {
    auto& vfs = test::FaultVfs::instance();
    for (const StartFault& fault : startFaults) {
        if (fault.realPermissions) continue;
        SCOPED_TRACE(fault.name);
        test::TempDir dir;
        fault.apply(vfs, dir.path());
        {
            LogCapture log;
            auto store = SqliteStore::open(dir.path(), throughFaults());
            EXPECT_TRUE(store->savingBlocked());
            EXPECT_FALSE(store->setInt("coins", 10));
            EXPECT_EQ(store->getInt("coins"), 10);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
            fault.heal(vfs, dir.path());
            EXPECT_TRUE(store->setInt("gems", 4));
            EXPECT_FALSE(store->savingBlocked());
        }
        auto store = SqliteStore::open(dir.path(), throughFaults());
        EXPECT_EQ(store->getInt("coins"), 10);
        EXPECT_EQ(store->getInt("gems"), 4);
    }
}

// Stopped while replacing a damaged file, and the disk full at the next start: the good copy is
// what the player sees, and it comes back as the file once the disk takes it, not replaced by a
// fresh empty one.
TEST(SqliteStoreFolder, AGoodCopyThatCannotBePutBackYetIsShownAndPutBackLater) {
    auto& vfs = test::FaultVfs::instance();
    test::TempDir dir;
    fs::path file;
    {
        auto store = SqliteStore::open(dir.path(), throughFaults());
        file = store->file();
        store->setInt("coins", 1200);
    }
    { SqliteStore::open(dir.path(), throughFaults()); }  // saves the good copy
    fs::remove(file);
    // The copy is made beside the file first; a folder in its way refuses it as a full disk would.
    const fs::path inTheWay = file.string() + ".tmp";
    fs::create_directories(inTheWay / "x");
    vfs.fillDisk();

    auto store = SqliteStore::open(dir.path(), throughFaults());
    EXPECT_TRUE(store->savingBlocked());
    EXPECT_EQ(store->getInt("coins"), 1200);
    EXPECT_FALSE(store->setInt("gems", 4));
    EXPECT_FALSE(store->setInt("gems", 5));

    fs::remove_all(inTheWay);
    vfs.heal();
    EXPECT_TRUE(store->setInt("level", 3));
    store.reset();
    store = SqliteStore::open(dir.path(), throughFaults());
    EXPECT_EQ(store->getInt("coins"), 1200);
    EXPECT_EQ(store->getInt("gems"), 5);
    EXPECT_EQ(store->getInt("level"), 3);
}

TEST(SqliteStoreFolder, ThatCannotBeCreatedRunsOnMemoryWithOneError) {
    test::TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "not a folder";
    const auto folder = dir.path() / "plain-file" / "dunecrest";

    LogCapture log;
    auto store = SqliteStore::open(folder);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->setInt("coins", 7));
    EXPECT_FALSE(store->setString("name", "Ayla"));
    EXPECT_EQ(store->getInt("coins"), 7);
    EXPECT_EQ(store->getString("name"), "Ayla");
    EXPECT_TRUE(store->deleteAll() == false && !store->hasKey("coins"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.contains(folder.string()));
}

}  // namespace
}  // namespace platform::store
