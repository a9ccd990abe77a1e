#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "GameApp.h"

namespace app {

// A headless game on the data folder `assets` that keeps its progress in a folder of its own,
// removed with it: every test or benchmark run starts as a new player.
class ScratchGame {
public:
    ScratchGame(const std::string& name, const std::filesystem::path& assets)
        : dataDir_(std::filesystem::temp_directory_path() /
                   ("dunecrest-" + name + "-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter()++))) {
        std::filesystem::remove_all(dataDir_);
        Options o;
        o.headless = true;
        o.assets = assets;
        o.dataDir = dataDir_;
        game_ = std::make_unique<GameApp>(o);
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

private:
    static std::atomic<int>& counter() {
        static std::atomic<int> n{0};
        return n;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<GameApp> game_;
};

}  // namespace app
