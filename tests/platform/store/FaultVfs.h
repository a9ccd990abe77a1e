#pragma once

#include <atomic>

namespace platform::store::test {

// A SQLite VFS over the default one that can be told to fail writes or syncs, standing in for a
// full disk or a device gone read-only (chmod does not stop root, who runs the tests).
class FaultVfs {
public:
    static constexpr const char* name = "dunecrest-fault";

    // Registers the VFS on first use.
    static FaultVfs& instance();

    // rc: the SQLite code the call returns (SQLITE_FULL, SQLITE_IOERR_WRITE, ...); 0 heals.
    void failWrites(int rc) { writeError.store(rc); }
    void failSyncs(int rc) { syncError.store(rc); }
    void heal() {
        writeError.store(0);
        syncError.store(0);
    }

    std::atomic<int> writeError{0};
    std::atomic<int> syncError{0};
    std::atomic<int> failedCalls{0};

private:
    FaultVfs();
};

}  // namespace platform::store::test
