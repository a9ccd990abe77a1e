#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "GameApp.h"

namespace app {

// A headless game on the data folder `assets` that keeps its progress in a folder of its own,
// removed with it: every test or benchmark run starts as a new player. `options` may set
// anything but the run mode and the folders.
class ScratchGame {
public:
    ScratchGame(const std::string& name, const std::filesystem::path& assets, Options options = {})
        : dataDir_(std::filesystem::temp_directory_path() /
                   ("dunecrest-" + name + "-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter()++))),
          options_(std::move(options)) {
        std::filesystem::remove_all(dataDir_);
        options_.headless = true;
        options_.assets = assets;
        options_.dataDir = dataDir_;
        game_ = std::make_unique<GameApp>(options_);
    }
    ~ScratchGame() {
        game_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    GameApp& operator*() { return *game_; }
    GameApp* operator->() { return game_.get(); }
    const std::filesystem::path& assets() const { return options_.assets; }

    // The player quits and starts the game again: a new process on the same data folder.
    void relaunch() {
        game_.reset();
        game_ = std::make_unique<GameApp>(options_);
    }

private:
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }

    std::filesystem::path dataDir_;
    Options options_;
    std::unique_ptr<GameApp> game_;
};

}  // namespace app
