#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "AutomationScript.h"
#include "Benchmark.h"
#include "CaptionNotice.h"
#include "GameWindow.h"
#include "OsNotice.h"
#include "SaveNotice.h"
#include "StartupLog.h"
#include "WindowInput.h"
#include "game/level/Replay.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/os/RealOs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/SqliteStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/EventSystem.h"

namespace app {

// The player's data folder is ~/.local/share/<this> unless --data-dir names another.
inline constexpr std::string_view kDataFolder = "dunecrest";

struct Options {
    std::optional<std::string> scene;
    bool headless = false;
    bool window = false;  // a window even with --script or --frames
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> script;
    bool dumpScene = false;
    int frames = -1;  // run this many frames, then quit; -1 runs until quit
    std::optional<std::filesystem::path> screenshot;  // the last frame, as PNG, at the end
    std::filesystem::path assets;
    std::vector<std::string> adSettings;  // "key=value" over data/settings/ads.json
    bool debugKeys = false;               // also switched on by "debugKeys" in game.json
    // --benchmark [MODE LEVEL]: the autopilot drives that level (mode, index) and its frames are
    // timed; the figures go to standard output and as JSON to benchmarkJson.
    std::optional<std::pair<int, int>> benchmark;
    std::optional<std::filesystem::path> benchmarkJson;  // else benchmark.json in the data folder
    // --replay FILE: plays a recorded run of a level, in real time in the window, as fast as it
    // can headless, and says whether it ended as recorded.
    std::optional<std::filesystem::path> replay;
    // --render-scale: the 3D scene's share of the frame's width and height; none follows the
    // frame times on a software rasteriser.
    std::optional<float> renderScale;
    // How the store opens its file; tests go through a fault VFS.
    platform::store::SqliteStore::Options store;
    bool echoLog = true;  // log lines also go to stderr (a soak reads them from log() instead)
};

// data/settings/game.json: where the game starts, the background of the window and of the
// start-up and loading screens, and developer switches (off unless set).
struct GameSettings {
    std::string startScene = "Demo";
    platform::Color background{0.2f, 0.13f, 0.08f, 1};
    bool debugKeys = false;
    static GameSettings read(const std::filesystem::path& file);
};

// The game: its runtime, the seams with the backends this build has, and the main loop.
class GameApp final : public ScriptDriver {
public:
    explicit GameApp(Options options);
    ~GameApp() override;

    int run();
    // Every log line since the game started.
    const platform::LogCapture& log() const { return log_; }
    // The ground the game's renderers lay shadows on: what the physics world finds below.
    platform::render::GroundProbe groundProbe();

    platform::Runtime& runtime() override { return runtime_; }
    void step() override;
    std::string click(platform::SceneObject& object) override;
    std::string drag(platform::SceneObject& from, platform::SceneObject& to) override;
    std::string pressKey(const std::string& key) override;
    std::string holdKey(const std::string& key, bool down) override;
    void storeSet(const std::string& key, const StoreValue& value) override;
    std::optional<std::string> storeGet(const std::string& key) override;
    std::optional<size_t> dataFileLines(const std::string& name) override;
    std::string screenshot(const std::string& file) override;
    std::string appState(const std::string& state) override;
    std::string autopilot(bool on) override;
    std::string openLevel(int mode, int level) override;
    bool stopping() const override { return quitting(); }
    void capFrames(bool capped) override {
        if (window_) window_->setCapped(capped);
    }
    void quit() override;
    // Plays a recorded run at the fixed step of a headless game, or in the window's real time.
    game::ReplayVerdict playReplay(const game::Replay& replay);

private:
    platform::ads::AdNetworkSettings adNetworkSettings() const;
    // Whether this run shows a window: not headless, and not a script or a frame count unless
    // a window was asked for.
    bool windowed() const;
    std::unique_ptr<GameWindow> openWindow();
    platform::input::InputBackend& chooseInput();
    platform::audio::AudioBackend& chooseAudio();
    std::unique_ptr<platform::render::Renderer> makeRenderer();
    void windowFocus(bool focused);
    void updateScreenSize();
    // What follows each frame: the window shows it, headless the null renderer counts it.
    void afterFrame();
    // Draws the frame just run and shows it; F11 toggles fullscreen.
    void show();
    int runScript();
    int runBenchmark();
    int runReplay();
    // One drive of the benchmark's level; empty when done, else what stood in the way.
    std::string benchmarkDrive(const std::string& name, BenchmarkRun& run);
    void runInteractive();
    bool quitting() const;

    Options options_;
    platform::LogCapture log_{
        options_.echoLog};           // first, so it sees the store open and the first scene load
    GameSettings settings_;          // before the window, which opens in its background
    std::filesystem::path dataDir_;  // resolved (and created) once
    // Made and opened on workers while the window opens; taken before the first scene loads.
    std::future<std::vector<platform::audio::AudioClip>> sounds_;
    std::future<std::unique_ptr<platform::store::SqliteStore>> storeOpening_;
    platform::os::RealOs os_;
    platform::Runtime runtime_;
    std::string windowError_;             // why there is no window, when one was wanted
    std::unique_ptr<GameWindow> window_;  // null headless, until a screenshot asks for one
    std::unique_ptr<platform::store::PersistentStore> store_;
    platform::input::ScriptedInput scriptedInput_;
    std::unique_ptr<platform::input::sdl::SdlInput> sdlInput_;
    std::unique_ptr<WindowInput> windowInput_;
    platform::input::Input input_;
    platform::audio::NullAudio silence_;
    std::unique_ptr<platform::audio::sdl::SdlAudio> sdlAudio_;
    platform::audio::Audio audio_;
    platform::ui::EventSystem events_;
    platform::tween::TweenEngine tweens_;
    platform::physics::PhysicsWorld physics_;
    platform::ads::AdSdk adSdk_;
    platform::ads::VideoNetwork videoNetwork_;
    platform::analytics::Analytics analytics_;
    SaveNotice saveNotice_;
    OsNotice osNotice_;
    CaptionNotice captions_;
    StartupLog startupLog_;
    std::unique_ptr<platform::render::Renderer> renderer_;  // goes before the window's context
    bool background_ = false;  // the window lost focus: the game's clock stands still
    uint64_t shownFrames_ = 0;
    uint64_t drawnFrames_ = 0;
    bool repaint_ = true;  // the window must show a fresh frame whether or not anything changed
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace app
