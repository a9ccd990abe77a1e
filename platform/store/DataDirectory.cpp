/*
 * Picks the folder for saved progress by trying sources in a fixed order and taking the first
 * usable one, then creates it. The helpers answer nullopt for a source that is missing or not
 * absolute, which is what moves dataDirectory() on to the next.
 */
#include "DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/runtime/Log.h"

namespace platform::store {

namespace {

std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as absent.
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> homeDirectory() {
    if (auto home = absoluteEnv("HOME")) return home;
    // A service started without HOME still has a passwd entry.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and then only the null result tells.
    // pw_dir points into buffer, so the path must be built before this function returns.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/') {
        return std::filesystem::path(result->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path dataDirectory(std::string_view game,
                                    std::optional<std::filesystem::path> override) {
    std::filesystem::path dir;
    std::error_code ec;
    if (override && !override->empty()) {
        // Made absolute so that a later change of working directory does not move the store.
        dir = std::filesystem::absolute(*override, ec);
        if (ec) dir = *override;
    } else if (auto xdg = absoluteEnv("XDG_DATA_HOME")) {
        dir = *xdg / game;
    } else if (auto home = homeDirectory()) {
        dir = *home / ".local" / "share" / game;
    } else {
        dir = std::filesystem::current_path(ec) / (std::string(game) + "-data");
        Log::warning("store: no home folder found; keeping progress in " + dir.string());
    }
    // Failure is reported by whoever opens a store here, once.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

}  // namespace platform::store
