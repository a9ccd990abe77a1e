#pragma once

#include <sqlite3.h>

#include <atomic>

namespace platform::store::test {

// A SQLite VFS over the default one that can be told to fail writes, syncs or the log's index, or
// to open files read-only, standing in for a full disk or a read-only file, folder or device
// (chmod does not stop root, who runs the tests).
class FaultVfs {
public:
    static constexpr const char* name = "dunecrest-fault";

    // Registers the VFS on first use.
    static FaultVfs& instance();

    // rc: the SQLite code the call returns (SQLITE_FULL, SQLITE_IOERR_WRITE, ...); 0 heals.
    void failWrites(int rc) { writeError.store(rc); }
    void failSyncs(int rc) { syncError.store(rc); }
    // The shared-memory index beside a log cannot grow (an index file already big enough, as a
    // killed run leaves it, still maps).
    void failShm(int rc) { shmError.store(rc); }

    // What the system does to SQLite once the disk is full: nothing can be written, and the index
    // a log needs cannot be given its pages.
    void fillDisk() {
        failWrites(SQLITE_FULL);
        failShm(SQLITE_IOERR_SHMSIZE);
    }
    // A read-only file opens for reading only, whatever the caller asks; in a read-only folder
    // every file does, and none can be created (not the log, not the index) or removed.
    enum class ReadOnly { No, File, Folder };
    void makeReadOnly(ReadOnly what) {
        readOnly.store(what);
        failWrites(SQLITE_READONLY);
        if (what == ReadOnly::Folder) failShm(SQLITE_CANTOPEN);
    }

    void heal() {
        writeError.store(0);
        syncError.store(0);
        shmError.store(0);
        readOnly.store(ReadOnly::No);
    }

    std::atomic<int> writeError{0};
    std::atomic<int> syncError{0};
    std::atomic<int> shmError{0};
    std::atomic<ReadOnly> readOnly{ReadOnly::No};
    std::atomic<int> failedCalls{0};

private:
    FaultVfs();
};

}  // namespace platform::store::test
