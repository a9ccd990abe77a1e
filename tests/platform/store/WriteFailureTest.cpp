// Saves that fail (full disk, read-only device, failing sync) and a data folder that cannot exist.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "FaultVfs.h"
#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

using ::testing::AnyOf;

struct Fault {
    const char* name;
    int writeRc;
    int syncRc;
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

class FailingSaves : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override { vfs.heal(); }
    void TearDown() override { vfs.heal(); }

    std::unique_ptr<SqliteStore> open() {
        SqliteStore::Options options;
        options.vfs = test::FaultVfs::name;
        // Keep the checkpointer out of the way: only saves should meet the fault.
        options.checkpointAfterQuiet = std::chrono::hours(1);
        options.checkpointFrames = std::numeric_limits<int>::max();
        options.checkpointInterval = std::chrono::hours(1);
        return SqliteStore::open(dir.path(), options);
    }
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
