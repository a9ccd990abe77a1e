#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store {

// Copies the write-ahead log back into the database file on a thread of its own, over its own
// connection, so a save on the main thread never pays for a checkpoint. A pass runs once saves
// have paused (then it can fold the whole log back and the log starts over), when the log has
// grown past a threshold, or at the latest one interval after a commit.
class WalCheckpointer {
public:
    using Clock = std::chrono::steady_clock;

    // vfs: SQLite VFS name, empty for the default. Never throws; if its connection cannot be
    // opened it logs a warning and does nothing (SQLite then checkpoints at close).
    struct Timing {
        int thresholdFrames;
        std::chrono::milliseconds quiet;     // pause in saves that triggers a pass
        std::chrono::milliseconds interval;  // longest a commit waits for a pass
    };

    WalCheckpointer(const std::filesystem::path& file, const std::string& vfs, Timing timing);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Called on the writer's thread after each commit with the log's size in pages.
    void noteCommit(int walFrames);

    // How many checkpoint passes ran without error (diagnostics for tests and the benchmark).
    std::uint64_t passes() const { return passes_.load(); }

private:
    // How often the threshold may force a pass while saves keep coming: each pass costs the
    // writer some disk bandwidth.
    static constexpr std::chrono::milliseconds minGap{250};

    void run();
    Clock::time_point nextPass(Clock::time_point lastPass) const;
    void checkpointOnce();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* checkpoint_ = nullptr;
    std::string fileName_;
    Timing timing_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> dirty_{false};
    std::atomic<bool> thresholdNoted_{false};
    std::atomic<Clock::rep> lastCommit_{0};
    std::atomic<Clock::rep> firstUncheckpointed_{0};
    std::atomic<int> walFrames_{0};
    std::atomic<std::uint64_t> passes_{0};
    bool failing_ = false;
    std::thread thread_;
};

}  // namespace platform::store
