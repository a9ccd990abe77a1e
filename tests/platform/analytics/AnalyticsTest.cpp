// The analytics stand-in: events to a JSON-lines file and to memory; the dependency check on a
// worker thread.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/analytics/Analytics.h"
#include "platform/os/FakeOs.h"
#include "platform/runtime/Log.h"

namespace {

using namespace platform;
using namespace platform::analytics;
namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temporary folder, and a fake clock. The
// service under test is built inside each test body, so the folder and the clock exist before it
// and outlast it.
class AnalyticsTest : public ::testing::Test {
protected:
    // Only removes the folder, it does not create it. The first test relies on that to show the
    // service making the folder itself; a test that wants it there has to create it.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dunecrest-analytics-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads a file with one JSON value to a line. parse throws on a line that is not whole JSON,
    // so a torn or blank line fails the test; a file that cannot be opened gives an empty list.
    std::vector<nlohmann::json> lines(const fs::path& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    os::FakeOs fakeOs;
    fs::path dir;
};

TEST_F(AnalyticsTest, EventsGoToTheFileAndToMemoryInOrder) {
    {
        // The block ends this service before the second one opens the same file.
        Analytics a(dir / "data");  // a folder that does not exist yet
        EXPECT_TRUE(a.defaultApp());
        a.logEvent("level_start");
        // Moves the fake clock by 90 s, from 12:00:00 to 12:01:30, the stamp expected on the third
        // line of the file.
        fakeOs.advanceSeconds(90);
        a.logEvent("level_complete", {{"level", 3}, {"coins", 12}});
        // The session start that defaultApp() recorded, and the two events logged here.
        ASSERT_EQ(a.events().size(), 3u);
        EXPECT_EQ(a.events()[0].name, Analytics::kSessionStart) << "coming up records a session";
        EXPECT_TRUE(a.defaultApp());
        EXPECT_EQ(a.eventCount(Analytics::kSessionStart), 1u) << "once";
        EXPECT_EQ(a.events()[2].parameters["level"], 3);
        EXPECT_EQ(a.eventCount("level_start"), 1u);
    }
    {
        // defaultApp() is not called on this one, so it adds no second session start: 3 lines from
        // before and 1 from here make the 4 below.
        Analytics again(dir / "data");  // appends, it never truncates
        again.logEvent("app_open");
    }
    const auto got = lines(dir / "data" / "analytics.jsonl");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]["name"], "session_start");
    // Compares the whole object, so an event logged without parameters must have no "parameters"
    // key.
    EXPECT_EQ(got[1], (nlohmann::json{{"name", "level_start"}, {"time", "2025-06-15 12:00:00"}}));
    EXPECT_EQ(got[2]["time"], "2025-06-15 12:01:30");
    EXPECT_EQ(got[2]["parameters"], (nlohmann::json{{"level", 3}, {"coins", 12}}));
    EXPECT_EQ(got[3]["name"], "app_open");
}

TEST_F(AnalyticsTest, InMemoryModeKeepsEventsAndNoFile) {
    Analytics a;
    a.logEvent("x");
    EXPECT_FALSE(a.file().has_value());
    EXPECT_EQ(a.events().size(), 1u);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenCostsOneWarning) {
    fs::create_directories(dir);
    // A plain file where a parent folder is needed makes creating "data" under it impossible,
    // whatever rights the user running the test has.
    std::ofstream(dir / "plain-file") << "not a folder";
    LogCapture log;
    Analytics a(dir / "plain-file" / "data");
    for (int i = 0; i < 5; ++i) a.logEvent("e");
    EXPECT_EQ(a.events().size(), 5u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("analytics.jsonl"));
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersOnAWorkerThread) {
    for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        // The callback writes these from the worker. "got" starts at a status neither case uses,
        // so an answer that never came cannot pass for a right one. "on" can be a plain variable
        // because it is read only after the worker has ended.
        std::atomic<bool> answered{false};
        std::atomic<DependencyStatus> got{DependencyStatus::UnavailableOther};
        std::thread::id on;
        {
            Analytics a;
            a.setDependencyStatus(status);
            // Without the delay the worker could answer before the check below that nothing was
            // answered inside the call.
            a.setDependencyCheckDelay(std::chrono::milliseconds(20));
            a.checkAndFixDependencies([&](DependencyStatus s) {
                on = std::this_thread::get_id();
                got = s;
                answered = true;
            });
            EXPECT_FALSE(answered) << "answered inside the call";
        }  // the destructor waits for the worker
        EXPECT_TRUE(answered);
        EXPECT_EQ(got, status);
        EXPECT_NE(on, std::this_thread::get_id());
    }
}

}  // namespace

namespace {

// With no service running the game talks to an idle one, as to every other seam: its events go
// nowhere, and the dependency check says once that there is nothing to ask.
TEST(AnalyticsIdle, WithNoServiceEventsGoNowhereAndTheCheckSaysWhy) {
    ASSERT_FALSE(platform::analytics::Analytics::hasCurrent());
    auto& idle = platform::analytics::Analytics::current();
    idle.logEvent("Mode1LevelStart0");
    // Unlike a service without a folder, the idle one does not keep events even in memory.
    EXPECT_TRUE(idle.events().empty());
    platform::LogCapture log;
    bool answered = false;
    idle.checkAndFixDependencies([&](platform::analytics::DependencyStatus) { answered = true; });
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.contains("no analytics service is running"));
    EXPECT_FALSE(platform::analytics::Analytics::hasCurrent())
        << "the idle one never becomes current";
}

}  // namespace
