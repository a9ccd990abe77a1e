/*
 * Connects the game to the desktop: the clock, the link opener and a place for shared text.
 * Opening a link checks it against the policy, starts a child process and returns without waiting
 * for it. The child is remembered in a list until a later collection reaps it and reports a
 * failure to the player. Sharing tries the clipboard first, then a file, or the log when there is
 * no data folder.
 */
#include "RealOs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>

extern char** environ;

namespace platform::os {

RealOs::RealOs(std::filesystem::path dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

RealOs::~RealOs() {
    // Reaps openers that have already exited; it does not wait for those still running.
    collectOpeners();
}

DateTime RealOs::now() const {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offset_);
    std::tm tm{};
    // If the conversion to local time fails, the raw count is split into fields as it is, which
    // gives UTC.
    if (!localtime_r(&t, &tm)) return DateTime::fromLocalSeconds(static_cast<int64_t>(t));
    // tm counts years from 1900 and months and days of the year from 0. A leap second may be
    // reported as 60, which is cut to 59 to stay in range.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1,           tm.tm_mday,    tm.tm_hour,
                    tm.tm_min,         std::min(tm.tm_sec, 59), tm.tm_yday + 1};
}

bool RealOs::openUrl(std::string_view url) {
    collectOpeners();
    if (!links_.admit(url)) {
        notify(kNoOpenerNotice);
        return false;
    }

    // argv takes pointers to writable characters, so both strings are copied into locals that
    // outlive the spawn call.
    std::string program = kOpener;
    std::string link(url);
    char* argv[] = {program.data(), link.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The browser has no business with the store's database or any other open file.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A child inherits blocked and ignored signals, so the mask is emptied and the handlers are
    // reset to their defaults.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
        Log::warning(std::string("Os.openUrl: could not start ") + kOpener + ": " +
                     std::strerror(rc));
        notify(kNoOpenerNotice);
        return false;
    }
    openers_.push_back({pid, std::move(link)});
    return true;
}

void RealOs::collectOpeners() {
    std::erase_if(openers_, [this](const Opener& o) {
        int status = 0;
        const pid_t r = waitpid(o.pid, &status, WNOHANG);
        // Zero means still running, so the entry stays for a later call.
        if (r == 0) return false;
        // A normal exit with code 0 is silent. A child ended by a signal has no exit code and is
        // logged as -1.
        if (r == o.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            Log::warning(std::string("Os.openUrl: ") + kOpener + " failed (status " +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ") for " +
                         LinkPolicy::printable(o.url));
            notify(kNoOpenerNotice);
        }
        return true;  // exited, or not ours to wait for any more
    });
}

bool RealOs::waitForOpeners(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Collecting before the deadline is tested means even a zero timeout reaps what has
        // finished.
        collectOpeners();
        if (openers_.empty()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void RealOs::share(const ShareText& s) {
    // The clipboard gets the text alone; if it reports failure, the share falls through to the
    // file or the log.
    if (clipboard_ && clipboard_(s.text)) {
        Log::info("Share: text copied to the clipboard");
        notify(kCopiedNotice);
        return;
    }
    if (dataDirectory_.empty()) {
        Log::info("Share: " + s.subject + " | " + s.title + " | " + s.text);
        return;
    }
    const std::filesystem::path file = dataDirectory_ / kShareFile;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "Subject: " << s.subject << "\nTitle: " << s.title << "\n\n" << s.text << "\n";
    // Closing flushes the buffer, so a full disk shows up in the test below and not after success
    // was reported.
    out.close();
    if (!out) {
        Log::warning("Share: could not write " + file.string() + "; text was: " + s.text);
        return;
    }
    Log::info("Share: text saved to " + file.string());
    notify(kSavedNotice);
}

}  // namespace platform::os
