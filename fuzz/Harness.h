#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/ScratchGame.h"
#include "platform/runtime/Log.h"

// What the fuzz targets share: a quiet log, a new player's game, a folder of their own.
namespace fuzz {

// Fuzzed input makes the game complain on nearly every run; printing it would cost more than
// the run and bury libFuzzer's own lines.
inline void silenceLog() {
    platform::Log::setSink([](const platform::LogLine&) {});
}

// A new player's headless game on this checkout's data, in a throw-away data folder. The game
// echoes its log to stderr from the start, so the log is silenced again once it stands.
inline std::unique_ptr<app::ScratchGame> newGame(const char* name) {
    silenceLog();
    auto game = std::make_unique<app::ScratchGame>(name, DUNECREST_DATA_DIR);
    silenceLog();
    return game;
}

// The input's lines, as a script file has them (the last one may lack its newline).
inline std::vector<std::string> lines(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// An empty folder for this process under the temporary folder, removed when the process ends.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        clear();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void clear() const {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz
