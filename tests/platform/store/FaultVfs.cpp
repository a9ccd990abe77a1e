/*
 * Wraps SQLite's default VFS and forwards its calls, except where a test has set an error code or
 * a read-only mode. xOpen lays a FaultFile over the buffer SQLite provides, with the real file
 * behind it, and installs faultMethods; later calls on that file reach the real one through
 * realOf. The switches and the failure counter sit as atomics in the single FaultVfs instance, so
 * they can change while connections are open. That instance must be created before a connection
 * asks for the VFS by name.
 */
#include "FaultVfs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace platform::store::test {

namespace {

// Set in the constructor before registration, so the wrappers below can use it without a null
// check. They pass it on in place of their own VFS argument, because the base functions expect
// their own object.
sqlite3_vfs* baseVfs = nullptr;
// Static because SQLite keeps the pointer after registration.
sqlite3_vfs faultVfs{};

// The wrapped file's own state follows ours in the same allocation.
struct FaultFile {
    // Must stay the first member: SQLite hands back a sqlite3_file*, and realOf casts it to
    // FaultFile*.
    sqlite3_file file;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it alive until the file closes
    off_t indexRoom;   // size of the index file when this connection first mapped it, or -1
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// Loads the code once, so the value tested and the value returned agree even if a test changes it
// meanwhile. 0 means no fault and is not counted.
int injected(const std::atomic<int>& error) {
    int rc = error.load();
    if (rc != 0) FaultVfs::instance().failedCalls.fetch_add(1);
    return rc;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (int rc = injected(FaultVfs::instance().writeError)) return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Shares writeError with xWrite, so a failed disk refuses both kinds of change.
    if (int rc = injected(FaultVfs::instance().writeError)) return rc;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (int rc = injected(FaultVfs::instance().syncError)) return rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// A database without a name or an index file that cannot be examined counts as 0 bytes, which
// leaves no room for any region.
off_t indexSize(const FaultFile& file) {
    struct stat st {};
    if (!file.name || stat((std::string(file.name) + "-shm").c_str(), &st) != 0) return 0;
    return st.st_size;
}

// Whether the index file beside the database has room for the region: only growing it needs
// space a full disk lacks, or a file a read-only folder cannot create. The room an index held
// before SQLite cut it short on first use is still there to grow back into.
bool indexHolds(sqlite3_file* f, int page, int size) {
    auto* file = reinterpret_cast<FaultFile*>(f);
    // Measured once, before this connection's first mapping is forwarded, because that mapping may
    // shrink the file.
    if (file->indexRoom < 0) file->indexRoom = indexSize(*file);
    // Regions count from 0. With size 32768 and an index of 32768 bytes, page 0 needs 32768 and
    // fits, while page 1 needs 65536 and does not. The cast widens the page number before the
    // multiplication.
    return std::max(file->indexRoom, indexSize(*file)) >= static_cast<off_t>(page + 1) * size;
}

int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // Asked even when no fault is set, so that indexRoom is recorded on the first mapping. Were
    // shmError tested first, a fault set later would see only the shortened file.
    if (!indexHolds(f, page, size)) {
        if (int rc = injected(FaultVfs::instance().shmError)) return rc;
    }
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

// The leading 3 is the version of the method table, the one that includes xFetch and xUnfetch. The
// entries are positional and must keep SQLite's order.
const sqlite3_io_methods faultMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

// File mode touches only the main database, so its log still opens for writing; Folder mode covers
// whatever kind of file the flags describe.
bool readOnlyNow(int flags) {
    const auto readOnly = FaultVfs::instance().readOnly.load();
    return readOnly == FaultVfs::ReadOnly::Folder ||
           (readOnly == FaultVfs::ReadOnly::File && (flags & SQLITE_OPEN_MAIN_DB));
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<FaultFile*>(f);
    // One FaultFile past the start is where the base VFS's part begins; szOsFile reserves the
    // space for it.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose after a failed open if pMethods is set, so it has to be null before the
    // early return below.
    file->file.pMethods = nullptr;
    file->name = name;
    file->indexRoom = -1;
    // Temporary files (no name) live elsewhere.
    if (name && readOnlyNow(flags)) {
        int exists = 0;
        baseVfs->xAccess(baseVfs, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) {
            FaultVfs::instance().failedCalls.fetch_add(1);
            return SQLITE_CANTOPEN;
        }
        // Turns a request such as READWRITE | CREATE | MAIN_DB into READONLY | MAIN_DB. The bits
        // for the kind of file are kept, and those that would create or delete the file are
        // dropped.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                           SQLITE_OPEN_DELETEONCLOSE)) |
                SQLITE_OPEN_READONLY;
    }
    int rc = baseVfs->xOpen(baseVfs, name, file->real, flags, outFlags);
    // Depends on the real file's methods and not on rc: if the base open failed but left methods
    // set, SQLite's xClose still has to reach the real file.
    if (file->real->pMethods) file->file.pMethods = &faultMethods;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Removing a file depends on the folder's permissions, not the file's own, so File mode lets
    // it through.
    if (FaultVfs::instance().readOnly.load() == FaultVfs::ReadOnly::Folder) {
        FaultVfs::instance().failedCalls.fetch_add(1);
        return SQLITE_IOERR_DELETE;
    }
    return baseVfs->xDelete(baseVfs, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return baseVfs->xAccess(baseVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return baseVfs->xFullPathname(baseVfs, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return baseVfs->xDlOpen(baseVfs, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    baseVfs->xDlError(baseVfs, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return baseVfs->xDlSym(baseVfs, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) {
    baseVfs->xDlClose(baseVfs, handle);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return baseVfs->xRandomness(baseVfs, n, out);
}
int xSleep(sqlite3_vfs*, int micros) {
    return baseVfs->xSleep(baseVfs, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return baseVfs->xCurrentTime(baseVfs, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return baseVfs->xGetLastError(baseVfs, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return baseVfs->xCurrentTimeInt64(baseVfs, out);
}

}  // namespace

FaultVfs::FaultVfs() {
    baseVfs = sqlite3_vfs_find(nullptr);
    // Version 2 adds xCurrentTimeInt64; the system call slots of version 3 are not filled in.
    faultVfs.iVersion = 2;
    // SQLite allocates this many bytes per open file. Without the base's share, the real file's
    // state would be written past the end of the buffer.
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + baseVfs->szOsFile;
    faultVfs.mxPathname = baseVfs->mxPathname;
    faultVfs.zName = name;
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    faultVfs.xAccess = xAccess;
    faultVfs.xFullPathname = xFullPathname;
    faultVfs.xDlOpen = xDlOpen;
    faultVfs.xDlError = xDlError;
    faultVfs.xDlSym = xDlSym;
    faultVfs.xDlClose = xDlClose;
    faultVfs.xRandomness = xRandomness;
    faultVfs.xSleep = xSleep;
    faultVfs.xCurrentTime = xCurrentTime;
    faultVfs.xGetLastError = xGetLastError;
    faultVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 0 keeps the existing default VFS, so only connections that name this one see its faults.
    sqlite3_vfs_register(&faultVfs, 0);
}

FaultVfs& FaultVfs::instance() {
    static FaultVfs vfs;
    return vfs;
}

}  // namespace platform::store::test
