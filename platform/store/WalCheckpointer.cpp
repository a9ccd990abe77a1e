/*
 * Folds a SQLite write-ahead log back into its database from a background thread. noteCommit, on
 * the writer's side, records times and the log size in atomics and wakes the thread just when its
 * deadline may change. run sleeps until nextPass says a pass is due, then calls checkpointOnce.
 * The mutex guards stop_ and closes the gap between testing the state and going to sleep; it is
 * not held while the disk works.
 */
#include "WalCheckpointer.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/runtime/Log.h"

namespace platform::store {

namespace {

WalCheckpointer::Clock::time_point fromTicks(WalCheckpointer::Clock::rep ticks) {
    return WalCheckpointer::Clock::time_point(WalCheckpointer::Clock::duration(ticks));
}

}  // namespace

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, const std::string& vfs,
                                 Timing timing)
    : fileName_(file.string()), timing_(timing) {
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
    int rc = sqlite3_open_v2(fileName_.c_str(), &db_, SQLITE_OPEN_READWRITE,
                             vfs.empty() ? nullptr : vfs.c_str());
    if (rc == SQLITE_OK) {
        // The checkpoint syncs the log before and the database after copying.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        // PASSIVE copies what it can without waiting for readers or writers, so a pass does not
        // hold up a save.
        rc = sqlite3_prepare_v3(db_, "PRAGMA wal_checkpoint(PASSIVE)", -1,
                                SQLITE_PREPARE_PERSISTENT, &checkpoint_, nullptr);
    }
    if (rc != SQLITE_OK) {
        Log::warning("store: " + fileName_ + ": cannot open the checkpoint connection (" +
                     std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) +
                     "); the log is folded back at close only");
        // Even a failed open can leave a handle that must be closed. Both pointers are then nulled
        // because the destructor releases them again, which is a no-op on null.
        sqlite3_finalize(checkpoint_);
        checkpoint_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Started last, since run uses the connection and the statement at once.
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // A pass under way is finished first. The join must come before the statement and connection
    // go, as the thread may still be stepping them.
    if (thread_.joinable()) thread_.join();
    sqlite3_finalize(checkpoint_);
    sqlite3_close(db_);
}

void WalCheckpointer::noteCommit(int walFrames) {
    const Clock::rep now = Clock::now().time_since_epoch().count();
    lastCommit_.store(now, std::memory_order_relaxed);
    walFrames_.store(walFrames, std::memory_order_relaxed);
    // Wake the thread only when its deadline changes: it sleeps without one while clean, and
    // needs an earlier one once the log passes the threshold.
    if (dirty_.load(std::memory_order_relaxed)) {
        // With a threshold of 1000, a commit at 400 frames returns, the first at 1000 wakes the
        // thread, and one at 1004 returns because the flag is already set.
        if (walFrames < timing_.thresholdFrames || thresholdNoted_.exchange(true)) return;
    } else {
        firstUncheckpointed_.store(now, std::memory_order_relaxed);
        dirty_.store(true);
    }
    { std::lock_guard lock(mutex_); }
    // Having held the mutex for a moment, we know the thread is either waiting or yet to test
    // dirty_, so this wake-up cannot fall between the two.
    wake_.notify_one();
}

WalCheckpointer::Clock::time_point WalCheckpointer::nextPass(Clock::time_point lastPass) const {
    // With quiet 200 ms and interval 5000 ms, commits every 100 ms keep pushing the first term
    // back, but the second caps the wait at 5000 ms.
    auto next = std::min(fromTicks(lastCommit_.load()) + timing_.quiet,
                         fromTicks(firstUncheckpointed_.load()) + timing_.interval);
    if (walFrames_.load() >= timing_.thresholdFrames) next = std::min(next, lastPass + minGap);
    return next;
}

void WalCheckpointer::run() {
    Clock::time_point lastPass{};
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!dirty_.load()) {
            wake_.wait(lock);
            continue;
        }
        const auto due = nextPass(lastPass);
        if (Clock::now() < due) {
            // Any wake-up, early or not, goes round the loop and works the deadline out afresh.
            wake_.wait_until(lock, due);
            continue;
        }
        // Commits from here on make it dirty again and are picked up by the next pass.
        firstUncheckpointed_.store(Clock::now().time_since_epoch().count());
        thresholdNoted_.store(false);
        dirty_.store(false);
        // noteCommit takes this mutex, so holding it through the pass would make a save wait for
        // the disk.
        lock.unlock();
        checkpointOnce();
        lastPass = Clock::now();
        lock.lock();
    }
}

void WalCheckpointer::checkpointOnce() {
    int rc = sqlite3_step(checkpoint_);
    if (rc == SQLITE_ROW) rc = SQLITE_OK;
    // Copied before the reset, as later calls on the connection may overwrite SQLite's message.
    std::string message = rc == SQLITE_OK ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(checkpoint_);
    if (rc != SQLITE_OK) {
        // Nothing is lost: committed data stays in the log. Say so once per bad spell.
        if (!failing_) {
            Log::warning("store: " + fileName_ + ": checkpoint failed (" + message +
                         "); saves stay in the write-ahead log");
        }
        failing_ = true;
        dirty_.store(true);
        return;
    }
    // Lets the next failure be logged again. failing_ needs no lock, as it is used on this thread
    // alone.
    failing_ = false;
    passes_.fetch_add(1);
}

}  // namespace platform::store
