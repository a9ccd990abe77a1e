// The game killed in the middle of saving: every save that returned must be there after restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/runtime/Log.h"
#include "platform/store/SqliteStore.h"

namespace platform::store {
namespace {

std::string valueKey(int i) {
    return "v" + std::to_string(i);
}

// The child: continue the sequence, report each value once its save has returned.
[[noreturn]] void saveUntilKilled(const std::filesystem::path& dir, int reportFd) {
    SqliteStore::Options options;
    // Frequent checkpoints, so some kills land in the middle of one.
    options.checkpointAfterQuiet = std::chrono::milliseconds(1);
    options.checkpointFrames = 32;
    options.checkpointInterval = std::chrono::milliseconds(5);
    auto store = SqliteStore::open(dir, options);
    if (!store->persistent()) _exit(2);
    int next = 0;
    while (store->hasKey(valueKey(next))) ++next;
    for (;; ++next) {
        if (!store->setInt(valueKey(next), next)) _exit(3);
        if (write(reportFd, &next, sizeof next) != sizeof next) _exit(4);
    }
}

// Waits (up to five seconds) for the child's first report, so that a kill meant for the middle of
// saving lands there however slow the disk is today.
bool awaitFirstReport(int fd, std::vector<int>& values) {
    pollfd p{fd, POLLIN, 0};
    int value = 0;
    if (poll(&p, 1, 5000) <= 0 || read(fd, &value, sizeof value) != sizeof value) return false;
    values.push_back(value);
    return true;
}

std::vector<int> readReports(int fd, std::vector<int> values = {}) {
    int value = 0;
    ssize_t n;
    while ((n = read(fd, &value, sizeof value)) == sizeof value || (n < 0 && errno == EINTR)) {
        if (n > 0) values.push_back(value);
    }
    return values;
}

TEST(StoreUnderSigkill, NoCommittedValueIsEverLost) {
    constexpr int kills = 200;
    test::TempDir dir;
    { ASSERT_TRUE(SqliteStore::open(dir.path())->persistent()); }

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::bernoulli_distribution duringOpen(0.25);
    std::uniform_int_distribution<int> earlyUs(0, 4000), lateUs(0, 20000);

    // Highest value known committed: reported by a child, or seen by us after an earlier kill.
    int known = -1;
    int totalReported = 0;
    int killedBeforeFirstSave = 0;
    int killedWhileSaving = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveUntilKilled(dir.path(), fds[1]);
        }
        close(fds[1]);
        std::vector<int> early;
        if (duringOpen(rng)) {
            std::this_thread::sleep_for(std::chrono::microseconds(earlyUs(rng)));
        } else {
            killedWhileSaving += awaitFirstReport(fds[0], early);
            std::this_thread::sleep_for(std::chrono::microseconds(lateUs(rng)));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself, status " << status;
        std::vector<int> reported = readReports(fds[0], std::move(early));
        close(fds[0]);
        totalReported += static_cast<int>(reported.size());
        killedBeforeFirstSave += reported.empty();
        for (int v : reported) known = std::max(known, v);

        LogCapture log;
        auto store = SqliteStore::open(dir.path());
        ASSERT_TRUE(store->persistent());
        ASSERT_TRUE(log.lines().empty()) << log.lines().front().text;
        // Every value ever reported or seen, from this child and all before it, is there.
        for (int v = 0; v <= known; ++v) {
            ASSERT_EQ(store->getInt(valueKey(v), -1), v) << "lost value " << v;
        }
        // Beyond that, at most the one save in flight may have landed unreported.
        if (store->hasKey(valueKey(known + 1))) ++known;
        ASSERT_FALSE(store->hasKey(valueKey(known + 1)));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills (%d before the first save, %d while saving), %d reported saves, %.1f s\n",
                kills, killedBeforeFirstSave, killedWhileSaving, totalReported, seconds);
    EXPECT_GE(killedWhileSaving, kills / 2) << "too few kills landed in the middle of saving";
}

// The child: generation after generation, one apply sets "gen" and half the keys to the
// generation's number and removes the other half, the halves trading places each time.
constexpr int kReplacedKeys = 40;

bool setIn(int key, int generation) {
    return generation > 0 && (key + generation) % 2 == 0;
}

[[noreturn]] void replaceUntilKilled(const std::filesystem::path& dir, int reportFd) {
    auto store = SqliteStore::open(dir);
    if (!store->persistent()) _exit(2);
    for (int gen = store->getInt("gen") + 1;; ++gen) {
        std::vector<StoreChange> changes{{"gen", StoredValue(gen)}};
        for (int k = 0; k < kReplacedKeys; ++k) {
            changes.push_back(
                {valueKey(k), setIn(k, gen) ? std::optional<StoredValue>(gen) : std::nullopt});
        }
        if (!store->apply(changes)) _exit(3);
        if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
    }
}

TEST(StoreUnderSigkill, AnApplyIsThereWhollyOrNotAtAll) {
    constexpr int kills = 60;
    test::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> us(0, 20000);
    int lastGen = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            replaceUntilKilled(dir.path(), fds[1]);
        }
        close(fds[1]);
        std::vector<int> reported;
        awaitFirstReport(fds[0], reported);
        std::this_thread::sleep_for(std::chrono::microseconds(us(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        reported = readReports(fds[0], std::move(reported));
        close(fds[0]);

        auto store = SqliteStore::open(dir.path());
        const int gen = store->getInt("gen");
        // Every apply that returned is there, and at most the one in flight beyond it.
        const int known = reported.empty() ? lastGen : reported.back();
        ASSERT_GE(gen, known);
        ASSERT_LE(gen, known + 1);
        lastGen = gen;
        for (int k = 0; k < kReplacedKeys; ++k) {
            if (setIn(k, gen)) {
                ASSERT_EQ(store->getInt(valueKey(k), -1), gen) << valueKey(k);
            } else {
                ASSERT_FALSE(store->hasKey(valueKey(k))) << valueKey(k) << " in generation " << gen;
            }
        }
    }
    EXPECT_GT(lastGen, kills / 4) << "too few applies ran between the kills";
}

}  // namespace
}  // namespace platform::store
