/*
 * Runs RealOs against the real process environment. A fake xdg-open script in a temporary folder
 * records what it was given, captured log lines and files show where shared text ended up, and TZ
 * is switched to compare the clock with std::time. PATH and TZ belong to the whole process, so the
 * two fixtures save them in SetUp and put them back in TearDown. The opener runs as a process of
 * its own, so a test has to wait for it or poll before it reads the results.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/os/RealOs.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::os;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary folder that is the whole PATH while the test runs, so `xdg-open` is whatever
// script the test puts there.
class RealSystem : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "dunecrest-os-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable buffer, and dir can only be taken from tmpl after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        if (const char* p = std::getenv("PATH")) savedPath = p;
        setenv("PATH", dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }
    // The fake opener writes its argument count and then each argument on a line of its own.
    void installOpener(int exitStatus = 0) {
        const fs::path script = dir / "xdg-open";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before anything runs it. The shell is named by its full path because
        // PATH no longer leads to it.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' "
                                 "\"$a\"; done; } > \""
                              << (dir / "argv.txt").string() << "\"\n"
                              << "exit " << exitStatus << "\n";
        // Without the execute bit the script could not be started as a program.
        fs::permissions(script, fs::perms::owner_all);
    }

    fs::path dir;
    std::string savedPath;
};

TEST_F(RealSystem, LinkReachesTheOpenerAsOneArgumentWithoutAShell) {
    installOpener();
    RealOs os;
    // Each of & ; $( ) ' would split or expand the link if a shell saw it.
    const std::string url = "https://example.com/p?a=1&b=$(id);c='x'#end";
    LogCapture log;
    ASSERT_TRUE(os.openUrl(url));
    ASSERT_TRUE(os.waitForOpeners(std::chrono::seconds(10)));
    // The first line is the argument count: 1 shows the link was not split, and the second line
    // shows that nothing in it was expanded.
    EXPECT_EQ(readFile(dir / "argv.txt"), "1\n" + url + "\n");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(os.noticeCount(), 0u);
}

TEST_F(RealSystem, RefusedLinkStartsNothing) {
    installOpener();
    RealOs os;
    LogCapture log;
    EXPECT_FALSE(os.openUrl("https://x\" ; rm -rf /"));
    EXPECT_FALSE(os.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(os.waitForOpeners(std::chrono::seconds(1)));
    // The installed script would have created this file, so its absence shows that neither link
    // got as far as the opener.
    EXPECT_FALSE(fs::exists(dir / "argv.txt"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

TEST_F(RealSystem, StoreSchemeSetByTheAppOpens) {
    installOpener();
    RealOs os;
    // The same link is refused before the scheme is set, so the later success can only come from
    // setStoreScheme.
    EXPECT_FALSE(os.openUrl("gamestore://game/dunecrest"));
    ASSERT_TRUE(os.linkPolicy().setStoreScheme("gamestore"));
    ASSERT_TRUE(os.openUrl("gamestore://game/dunecrest"));
    ASSERT_TRUE(os.waitForOpeners(std::chrono::seconds(10)));
    EXPECT_EQ(readFile(dir / "argv.txt"), "1\ngamestore://game/dunecrest\n");
}

TEST_F(RealSystem, MissingOrFailingOpenerIsAWarningAndANoticeToThePlayer) {
    RealOs os;
    {
        LogCapture log;
        // No script is installed yet, so PATH holds no xdg-open and the failure to start is known
        // at once, as the return value.
        EXPECT_FALSE(os.openUrl("https://example.com"));
        EXPECT_EQ(log.countContaining("could not start xdg-open"), 1u);
        EXPECT_EQ(os.noticeCount(), 1u);
        EXPECT_EQ(os.notice(), RealOs::kNoOpenerNotice);
    }
    // No handler for the link's scheme: the opener starts and then fails.
    installOpener(3);
    ASSERT_TRUE(os.linkPolicy().setStoreScheme("gamestore"));
    LogCapture log;
    // True here means only that the opener started. Its exit status of 3 comes in later, through
    // poll.
    EXPECT_TRUE(os.openUrl("gamestore://game/dunecrest"));
    // At most 1000 rounds of 10 ms, about ten seconds; the loop ends early once the second notice
    // joins the one from the first half.
    for (int i = 0; i < 1000 && os.noticeCount() < 2; ++i) {
        os.poll();  // what the app does every frame
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(log.countContaining("xdg-open failed (status 3) for gamestore://game/dunecrest"), 1u);
    EXPECT_EQ(os.noticeCount(), 2u);
    EXPECT_EQ(os.notice(), RealOs::kNoOpenerNotice);
}

TEST_F(RealSystem, ShareCopiesTheTextToTheClipboardAndSaysSo) {
    RealOs os(dir);
    std::string copied;
    // The callback's return value decides what share does next: true ends with the copied notice,
    // false sends the text to the file.
    os.setClipboard([&](const std::string& text) {
        copied = text;
        return true;
    });
    os.share({"Dunecrest", "TITLE", "Drive with me"});
    EXPECT_EQ(copied, "Drive with me");
    EXPECT_EQ(os.notice(), RealOs::kCopiedNotice);
    EXPECT_FALSE(fs::exists(dir / RealOs::kShareFile));

    // A clipboard that refuses: the text goes to the file instead, and the notice says so.
    os.setClipboard([](const std::string&) { return false; });
    os.share({"Dunecrest", "TITLE", "Drive with me"});
    EXPECT_TRUE(fs::exists(dir / RealOs::kShareFile));
    EXPECT_EQ(os.notice(), RealOs::kSavedNotice);
    EXPECT_EQ(os.noticeCount(), 2u);
}

TEST_F(RealSystem, ShareWritesTheTextToTheDataFolder) {
    RealOs os(dir);
    LogCapture log;
    os.share({"Dunecrest", "My time", "Level 4 in 1:02"});
    EXPECT_EQ(readFile(dir / RealOs::kShareFile),
              "Subject: Dunecrest\nTitle: My time\n\nLevel 4 in 1:02\n");
    EXPECT_EQ(log.count(LogLevel::Info), 1u);

    // The parent of this folder does not exist, so the file cannot be written and the text has to
    // turn up in a warning.
    RealOs nowhere(dir / "missing" / "folder");
    nowhere.share({"s", "t", "lost?"});
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("lost?")) << "the text is not lost";

    RealOs noFolder;
    noFolder.share({"s", "t", "to the log"});
    EXPECT_TRUE(log.contains("to the log"));
}

// Keeps the process time zone fixed for a test and puts it back afterwards.
class Zone : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved = tz;
        // Kept apart from saved, because an empty string could not tell an unset TZ from one set
        // to nothing.
        hadZone = std::getenv("TZ") != nullptr;
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library may go on using the old zone until tzset reads TZ again.
        tzset();
    }
    void use(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::string saved;
    bool hadZone = false;
};

TEST_F(Zone, ClockReadsLocalTime) {
    RealOs os;
    // A POSIX TZ value gives what to add to local time to reach UTC, so its sign is the reverse of
    // the offset here: "<+14>-14" is 14 hours ahead, and "<-0930>9:30" is 34200 seconds behind.
    for (auto [tz, offset] : {std::pair{"UTC0", 0}, std::pair{"<+14>-14", 14 * 3600},
                              std::pair{"<-0930>9:30", -(9 * 3600 + 30 * 60)}}) {
        use(tz);
        const std::time_t before = std::time(nullptr);
        const DateTime t = os.now();
        const std::time_t after = std::time(nullptr);
        // Taking the offset off turns local time back into UTC seconds, which must lie between the
        // two readings even if a second ticks over during the call.
        const int64_t local = t.localSeconds() - offset;
        EXPECT_GE(local, before) << tz << " " << t.toString();
        EXPECT_LE(local, after) << tz << " " << t.toString();
        EXPECT_EQ(t.dayOfYear, DateTime::dayOfYearOf(t.year, t.month, t.day)) << tz;
    }
}

// A script's days go by on top of the system clock: 400 days on reach the next year whatever
// today is, and the offset adds up.
TEST_F(Zone, AdvancedClockRunsAheadOfTheSystemClock) {
    use("UTC0");
    RealOs os;
    const int64_t ahead = 400 * int64_t{86400} + 5;
    os.advanceSeconds(ahead - 5);
    os.advanceSeconds(5);
    const std::time_t before = std::time(nullptr);
    const DateTime t = os.now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(t.localSeconds(), before + ahead) << t.toString();
    EXPECT_LE(t.localSeconds(), after + ahead) << t.toString();
    EXPECT_GT(t.year, DateTime::fromLocalSeconds(before).year);
}

TEST(RealOsSettings, ReachabilityScreenSleepAndQuitAreSettings) {
    RealOs os;
    EXPECT_EQ(os.reachability(), Reachability::ViaLocalArea) << "reachable unless told";
    os.setReachability(Reachability::NotReachable);
    // Set on os and read through Os::current(), then the other way round below: the RealOs built
    // here is the current Os.
    EXPECT_EQ(Os::current().reachability(), Reachability::NotReachable);
    os.setScreenSize({800, 480});
    EXPECT_EQ(Os::current().screenSize(), (ScreenSize{800, 480}));
    Os::current().setSleepMode(SleepMode::NeverSleep);
    EXPECT_EQ(os.sleepMode(), SleepMode::NeverSleep);
    EXPECT_FALSE(os.quitRequested());
    Os::current().quit();
    EXPECT_TRUE(os.quitRequested());
}

}  // namespace
