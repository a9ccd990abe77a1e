#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AutomationScript.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/os/RealOs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/PersistentStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/EventSystem.h"

namespace app {

struct Options {
    std::optional<std::string> scene;
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> script;
    bool dumpScene = false;
    int frames = -1;  // run this many frames, then quit; -1 runs until quit
    std::filesystem::path assets;
    std::vector<std::string> adSettings;  // "key=value" over data/settings/ads.json
    bool debugKeys = false;               // also switched on by "debugKeys" in game.json
};

// data/settings/game.json: where the game starts, and developer switches (off unless set).
struct GameSettings {
    std::string startScene = "Demo";
    bool debugKeys = false;
    static GameSettings read(const std::filesystem::path& file);
};

// The game: its runtime, the seams with the backends this build has, and the main loop.
class GameApp final : public ScriptDriver {
public:
    explicit GameApp(Options options);
    ~GameApp() override;

    int run();

    platform::Runtime& runtime() override { return runtime_; }
    void step() override;
    std::string click(platform::SceneObject& object) override;
    std::string pressKey(const std::string& key) override;
    std::string holdKey(const std::string& key, bool down) override;
    std::string storeSet(const std::string& key, const std::string& kind, const std::string& value) override;
    std::optional<std::string> storeGet(const std::string& key) override;
    std::optional<size_t> dataFileLines(const std::string& name) override;
    std::string screenshot(const std::string& file) override;
    std::string appState(const std::string& state) override;
    std::string autopilot(bool on) override;
    void quit() override;

private:
    platform::ads::AdNetworkSettings adNetworkSettings() const;
    int runScript();
    void runInteractive();
    bool quitting() const;

    Options options_;
    GameSettings settings_;
    platform::LogCapture log_{true};  // first, so it sees the store open and the first scene load
    std::filesystem::path dataDir_;    // resolved (and created) once
    std::unique_ptr<platform::store::PersistentStore> store_;
    platform::os::RealOs os_;
    platform::Runtime runtime_;
    platform::input::ScriptedInput scriptedInput_;
    platform::input::Input input_;
    platform::audio::NullAudio silence_;
    platform::audio::Audio audio_;
    platform::ui::EventSystem events_;
    platform::tween::TweenEngine tweens_;
    platform::physics::PhysicsWorld physics_;
    platform::ads::AdSdk adSdk_;
    platform::ads::VideoNetwork videoNetwork_;
    platform::analytics::Analytics analytics_;
};

}  // namespace app
