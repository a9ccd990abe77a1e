/*
 * Replaces files by way of a temporary sibling. copyDurably() and writeDurably() fill the
 * temporary file and pass their error code to replaceWith(), which syncs it, renames it over the
 * target and then syncs the folder; on failure it removes the temporary file and the target stays
 * as it was.
 */
#include "DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <system_error>

namespace platform::store {

namespace fs = std::filesystem;

namespace {

bool syncFd(int fd) {
    // A signal can interrupt fsync; that is a reason to try again, not a failure.
    while (fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

fs::path temporaryFor(const fs::path& to) {
    fs::path tmp = to;
    // Appended, not swapped for the extension: "a.db" gives "a.db.tmp". Being in the same folder
    // keeps the rename within one filesystem.
    tmp += ".tmp";
    return tmp;
}

// Syncs the file at path (opened with flags) to the disk; false when it cannot.
bool syncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = syncFd(fd);
    ::close(fd);
    return ok;
}

// Puts the finished temporary file in place of `to`, or removes it.
bool replaceWith(const fs::path& tmp, const fs::path& to, std::error_code ec, std::string& error) {
    // The bytes must reach the disk before the rename does, or a power cut could leave the new
    // name on incomplete contents.
    if (!ec && !syncPath(tmp, O_RDWR)) ec = std::error_code(errno, std::generic_category());
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        error = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    // The new file is already in place, so a failed folder sync does not turn the result into
    // false.
    syncDirectory(to.parent_path());
    return true;
}

}  // namespace

void syncDirectory(const fs::path& dir) {
    syncPath(dir, O_RDONLY | O_DIRECTORY);
}

bool copyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    const fs::path tmp = temporaryFor(to);
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    return replaceWith(tmp, to, ec, error);
}

bool writeDurably(const fs::path& to, std::string_view bytes, std::string& error) {
    const fs::path tmp = temporaryFor(to);
    std::error_code ec;
    fs::remove(tmp, ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand because buffered bytes may fail only when flushed, and the destructor
        // would hide that.
        out.close();
        if (!out) ec = std::error_code(errno ? errno : EIO, std::generic_category());
    }
    return replaceWith(tmp, to, ec, error);
}

std::string utcStamp(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

}  // namespace platform::store
