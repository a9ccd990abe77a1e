/*
 * Sets up a FakeOs and checks what callers see through Os::current(), which gives the newest
 * backend still alive. Constructing a backend makes it current and destroying it withdraws it, so
 * each test keeps its own as a local and leaves none behind. Warnings land in the platform log,
 * where a LogCapture counts them.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/os/FakeOs.h"
#include "platform/os/RealOs.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::os;

namespace {

// Pass only dates that exist, as the result of make is dereferenced unchecked.
DateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return *DateTime::make(y, m, d, h, mi, s);
}

TEST(FakeClock, StandsStillUntilMovedAndCrossesLeapYearsCorrectly) {
    FakeOs os;
    EXPECT_EQ(os.now(), at(2025, 6, 15, 12));
    EXPECT_EQ(os.now(), os.now());

    os.setNow(2024, 12, 31, 23, 30);
    os.advanceHours(1);
    EXPECT_EQ(Os::current().now(), at(2025, 1, 1, 0, 30));
    EXPECT_EQ(Os::current().now().dayOfYear, 1);

    os.setNow(2024, 2, 28, 12);
    os.advanceDays(1);
    EXPECT_EQ(os.now(), at(2024, 2, 29, 12));
    EXPECT_EQ(os.now().dayOfYear, 60);
    os.advanceDays(1);
    EXPECT_EQ(os.now(), at(2024, 3, 1, 12));

    os.setNow(2024, 1, 1);
    // 2024 has 366 days, so this lands exactly on the next January 1. One day back is day 366, and
    // 86399 seconds, one short of a day, then reach its last second.
    os.advanceDays(366);
    EXPECT_EQ(os.now(), at(2025, 1, 1));
    os.advanceDays(-1);
    EXPECT_EQ(os.now().dayOfYear, 366);
    os.advanceSeconds(86399);
    EXPECT_EQ(os.now(), at(2024, 12, 31, 23, 59, 59));
}

TEST(FakeClock, ImpossibleDateLeavesTheClockAndWarns) {
    FakeOs os;
    LogCapture log;
    // A refused date changes nothing, so the clock still shows the FakeOs starting time.
    EXPECT_FALSE(os.setNow(2023, 2, 29));
    EXPECT_EQ(os.now(), at(2025, 6, 15, 12));
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST(FakeSystem, RecordsLinksSharesAndQuits) {
    FakeOs os;
    os.linkPolicy().setStoreScheme("gamestore");
    Os& sys = Os::current();
    LogCapture log;
    EXPECT_TRUE(sys.openUrl("https://example.com/privacy"));
    EXPECT_TRUE(sys.openUrl("gamestore://game/dunecrest"));
    EXPECT_FALSE(sys.openUrl("javascript:alert(1)"));
    sys.share({"Dunecrest", "Best time", "0:59"});
    EXPECT_FALSE(sys.quitRequested());
    sys.quit();
    sys.quit();

    // Refused links are recorded too, with opened false, hence three entries for two links that
    // opened.
    ASSERT_EQ(os.links().size(), 3u);
    EXPECT_EQ(os.links()[1].url, "gamestore://game/dunecrest");
    EXPECT_TRUE(os.links()[1].opened);
    EXPECT_FALSE(os.links()[2].opened);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "a refusal is logged as the real one does";
    ASSERT_EQ(os.shares().size(), 1u);
    EXPECT_EQ(os.shares()[0].title, "Best time");
    EXPECT_EQ(os.shares()[0].text, "0:59");
    // Quitting only counts and sets a flag here, so the test can go on and a second call shows up.
    EXPECT_EQ(os.quitCalls(), 2);
    EXPECT_TRUE(sys.quitRequested());
}

TEST(FakeSystem, SettableReachabilityScreenAndSleep) {
    FakeOs os;
    for (auto r :
         {Reachability::NotReachable, Reachability::ViaCarrier, Reachability::ViaLocalArea}) {
        os.setReachability(r);
        EXPECT_EQ(Os::current().reachability(), r);
    }
    os.setScreenSize({1920, 1080});
    EXPECT_EQ(Os::current().screenSize(), (ScreenSize{1920, 1080}));
    Os::current().setSleepMode(SleepMode::NeverSleep);
    EXPECT_EQ(os.sleepMode(), SleepMode::NeverSleep);
}

TEST(OsLog, ForwardsToThePlatformLog) {
    FakeOs os;
    LogCapture log;
    Os::current().info("daily reward shown");
    Os::current().warning("no network");
    Os::current().log(LogLevel::Error, "store locked");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[2].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[2].text, "store locked");
}

TEST(OsInstance, CurrentIsTheNewestLiveBackendAndIdleWithout) {
    ASSERT_FALSE(Os::hasCurrent());
    {
        LogCapture log;
        // With no backend alive, current() still returns a usable object that refuses even an
        // https link, and does so without logging.
        EXPECT_FALSE(Os::current().openUrl("https://example.com"));
        EXPECT_EQ(Os::current().reachability(), Reachability::NotReachable);
        EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "a test without an os must stay quiet";
    }
    auto fake = std::make_unique<FakeOs>();
    auto real = std::make_unique<RealOs>();
    EXPECT_EQ(&Os::current(), real.get());
    fake.reset();  // out of order
    EXPECT_EQ(&Os::current(), real.get());
    auto other = std::make_unique<FakeOs>();
    // The newest backend stays current when an older one goes, whatever the order. Once the last
    // is gone there is no current one.
    real.reset();
    EXPECT_EQ(&Os::current(), other.get());
    other.reset();
    EXPECT_FALSE(Os::hasCurrent());
}

}  // namespace
