#include "GameApp.h"

#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "game/GameSounds.h"
#include "game/ads/AdManagement.h"
#include "game/level/LevelAutopilot.h"
#include "game/level/LevelLauncher.h"
#include "game/level/Replay.h"
#include "game/menus/AccessibilitySettings.h"
#include "game/registry.h"
#include "game/state/DeveloperSettings.h"
#include "game/state/Keys.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/runtime/Schema.h"
#include "platform/runtime/StopRequest.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/UiSettings.h"

namespace app {

namespace {
std::atomic<bool> interrupted{false};
std::atomic<int> interruptSignal{0};
// Only flags: the main loop (and a load under way) sees them and ends cleanly, store closed.
extern "C" void onInterrupt(int signal) {
    // The number is stored before the flag, so code that sees `interrupted` set also reads the
    // signal that set it.
    interruptSignal = signal;
    interrupted = true;
    platform::requestStop();
}

// Taken while the program loads, before main: start-up times count from here.
const auto programStart = std::chrono::steady_clock::now();
}  // namespace

// Members are built in the order the class declares them, and several initialisers lean on that.
// The worker opening the store reads dataDir_ and options_ through `this`, so both must come
// before storeOpening_. windowError_ must exist before openWindow() writes to it, and window_
// before chooseInput() and chooseAudio() test it. storeOpening_.get() waits for the worker, so
// everything after store_ can use the open store.
GameApp::GameApp(Options options)
    : options_(std::move(options)),
      settings_(GameSettings::read(options_.assets / "settings" / "game.json")),
      dataDir_(platform::store::dataDirectory(kDataFolder, options_.dataDir)),
      sounds_(std::async(std::launch::async, game::makeGameSounds)),
      storeOpening_(std::async(
          std::launch::async,
          [this] { return platform::store::SqliteStore::open(dataDir_, options_.store); })),
      os_(dataDir_),
      window_(openWindow()),
      store_(storeOpening_.get()),
      input_(runtime_, chooseInput()),
      audio_(runtime_, chooseAudio()),
      events_(runtime_),
      tweens_(runtime_),
      physics_(runtime_),
      adSdk_(runtime_, adNetworkSettings()),
      videoNetwork_(adSdk_),
      analytics_(dataDir_),
      saveNotice_(runtime_, *store_),
      osNotice_(runtime_, os_),
      captions_(runtime_, audio_, options_.assets / "settings" / "captions.json"),
      startupLog_(programStart) {
    // The simulated network decides whether the device is online.
    os_.setReachability(adSdk_.settings().reachability);
    os_.linkPolicy().setStoreScheme("dunecrest-store");
    if (window_) os_.setClipboard(&GameWindow::copyToClipboard);
    game::AdManagement::settingsFolder = options_.assets / "settings";
    game::setReplayFolder(dataDir_ / "replays");
    platform::store::PersistentStore::setCurrent(store_.get());
    game::AccessibilitySettings::applyStored();
    runtime_.addSystem(tweens_);
    runtime_.addSystem(physics_);
    // Either source can switch the keys on; neither can switch off what the other asked for.
    game::state::DeveloperSettings::debugKeys = options_.debugKeys || settings_.debugKeys;
    game::registerComponents();
    // get() waits until the worker has made the clips, and a future gives its result just once, so
    // they are moved on into audio_ here.
    for (auto& clip : sounds_.get()) audio_.addClip(std::move(clip));
    runtime_.scenes().setSceneDirectory(options_.assets / "scenes");
    // Headless runs step at a fixed rate and wait for background loads, so they repeat.
    runtime_.scenes().setWaitForBackgroundLoads(options_.headless || options_.script ||
                                                options_.frames >= 0);
    if (window_) {
        // This can leave renderer_ null while the window stays open; show() and screenshot() allow
        // for that.
        renderer_ = makeRenderer();
        updateScreenSize();
    } else {
        renderer_ = std::make_unique<platform::render::NullRenderer>();
    }
}

GameApp::~GameApp() {
    // Scenes go first: their components may still call on the seams while being destroyed.
    runtime_.unloadAll();
    // The global pointer is cleared here because store_ itself is freed right after this body,
    // when the members are destroyed.
    platform::store::PersistentStore::setCurrent(nullptr);
    game::setReplayFolder({});
}

// With no flags this is true; --script or --frames alone makes it false, adding --window makes it
// true again, and --headless beats them all. It tells what was asked for, not what exists: window_
// can be null although this is true (opening failed), and set although it is false (the hidden
// window of a screenshot).
bool GameApp::windowed() const {
    return !options_.headless && (options_.window || (!options_.script && options_.frames < 0));
}

// Null means either that no window was wanted or that opening failed. run() tells the two apart by
// asking windowed() again, and prints windowError_ in the second case.
std::unique_ptr<GameWindow> GameApp::openWindow() {
    if (!windowed()) return nullptr;
    GameWindow::Settings shown;
    shown.fill = settings_.background;
    return GameWindow::open(shown, windowError_);
}

// Called while the constructor is still initialising members. The handlers reach adSdk_ and
// events_, which are built later, so none of them may fire before construction ends. The backends
// returned by reference are members declared before input_, and so outlive it.
platform::input::InputBackend& GameApp::chooseInput() {
    if (!window_) return scriptedInput_;
    platform::input::sdl::SdlInputHandlers handlers;
    handlers.focusChanged = [this](bool focused) { windowFocus(focused); };
    // Ads follow visibility, not focus: a window that lost focus but can still be seen stays in
    // the foreground for them, while windowFocus() has already stopped the game's clock.
    handlers.visibilityChanged = [this](bool visible) {
        adSdk_.notifyAppState(visible ? platform::ads::AppState::Foreground
                                      : platform::ads::AppState::Background);
    };
    handlers.quitRequested = [this] { os_.quit(); };
    handlers.resized = [this] { updateScreenSize(); };
    handlers.exposed = [this] { repaint_ = true; };
    sdlInput_ = std::make_unique<platform::input::sdl::SdlInput>(std::move(handlers));
    windowInput_ = std::make_unique<WindowInput>(*sdlInput_, scriptedInput_);
    return *windowInput_;
}

platform::audio::AudioBackend& GameApp::chooseAudio() {
    // Decided once, at construction: a hidden window opened later for a screenshot leaves the game
    // silent.
    if (!window_) return silence_;
    // The device opens once the first frame is up (see show()): the window comes first.
    using platform::audio::sdl::SdlAudio;
    sdlAudio_ = std::make_unique<SdlAudio>(SdlAudio::Device::None);
    return *sdlAudio_;
}

// Needs window_ to be set. It serves both the window the player sees and the hidden one of a
// screenshot, and returns null if the renderer did not start.
std::unique_ptr<platform::render::Renderer> GameApp::makeRenderer() {
    auto gl =
        std::make_unique<platform::render::gl::GlRenderer>(window_->sdlWindow(), options_.assets);
    if (!gl->ready()) return nullptr;  // it has said why
    gl->setBackground(settings_.background);
    gl->setGroundProbe(groundProbe());
    gl->setSceneScale(options_.renderScale);
    return gl;
}

platform::render::GroundProbe GameApp::groundProbe() {
    // The probe keeps `this`, so it must not be used after the app is gone. The app's own renderer
    // meets that: renderer_ is declared after physics_ and is destroyed before it.
    return [this](glm::vec3 from, float reach) -> std::optional<platform::render::GroundHit> {
        // Straight down from the point, no further than `reach`; ground below that counts as none.
        const auto hit = physics_.raycast(from, {0, -1, 0}, reach);
        if (!hit) return std::nullopt;
        return platform::render::GroundHit{hit->point, hit->normal, hit->distance};
    };
}

void GameApp::windowFocus(bool focused) {
    // runInteractive() reads this to pass a dt of 0, and show() passes it on to the window when
    // presenting or skipping a frame.
    background_ = !focused;
    os_.setFocus(focused);
    // Presses in flight when the window went away would never see their release.
    if (!focused) events_.releaseAll();
    if (sdlAudio_) sdlAudio_->setPaused(!focused);
}

void GameApp::updateScreenSize() {
    const glm::ivec2 pixels = window_->drawableSize();
    // Keeps the last usable size, so the layout is not worked out for an empty screen.
    if (pixels.x <= 0 || pixels.y <= 0) return;  // minimised
    platform::ui::UiSettings::setScreenSize(glm::vec2(pixels));
    os_.setScreenSize({pixels.x, pixels.y});
    // Input gets both sizes because they can differ: on a display scaled by two, a window of
    // 1280x720 has a drawable of 2560x1440.
    if (sdlInput_) sdlInput_->setSurface(window_->windowSize(), pixels);
}

void GameApp::show() {
    if (input_.keyDown(platform::input::Key::F11)) window_->toggleFullscreen();
    // The layout follows the size the frame is drawn at, even when a resize reported nothing
    // (a fullscreen switch can change the drawable without a size event).
    const glm::ivec2 drawable = window_->drawableSize();
    if (drawable.x > 0 && drawable.y > 0 &&
        glm::vec2(drawable) != platform::ui::UiSettings::screenSize())
        updateScreenSize();
    // A frame that would look like the one on screen is not drawn again (a still menu, the game
    // in the background); the window is repainted when the system asks, and once a second.
    const auto now = std::chrono::steady_clock::now();
    // lastDrawn_ starts at the clock's zero and repaint_ starts true, so the first frame is drawn
    // in full. Later, 0.4 s after the last drawing, drawIfChanged() decides; at 1 s the frame is
    // drawn whatever it holds.
    const bool due = repaint_ || now - lastDrawn_ >= std::chrono::seconds(1);
    // Stays true without a renderer, so the window is still presented.
    bool drew = true;
    if (renderer_) {
        if (due)
            renderer_->draw(runtime_, drawable);
        else
            drew = renderer_->drawIfChanged(runtime_, drawable);
    }
    if (drew) {
        window_->present(background_);
        // The time runs from just before the drawing to the window's presentedAt(); the simulation
        // of the frame, done before show(), is not in it.
        if (renderer_)
            renderer_->frameTook(
                std::chrono::duration<float, std::milli>(window_->presentedAt() - now).count());
        lastDrawn_ = now;
        repaint_ = false;
        ++drawnFrames_;
        startupLog_.framePresented(runtime_);
    } else {
        window_->skipFrame(background_);
    }
    // Counts skipped frames too, unlike drawnFrames_. What follows runs on the first call alone.
    if (shownFrames_++ > 0) return;
    // The sound system can take a tenth of a second to answer: the frames go on meanwhile.
    if (sdlAudio_) sdlAudio_->openDeviceAside();
    platform::Log::info("Window: first frame shown " + std::to_string(startupLog_.msSinceStart()) +
                        " ms after start (" + window_->driver() + ", " +
                        std::to_string(window_->refreshRate()) + " Hz, vsync " +
                        (window_->vsync() ? "on" : "off") + ")");
}

// Layers the settings: first the file, then the creatives, then each --ads assignment in the order
// given, so a later one can override what came before. An assignment that is refused is logged,
// and the rest still apply.
platform::ads::AdNetworkSettings GameApp::adNetworkSettings() const {
    const auto file = options_.assets / "settings" / "ads.json";
    auto settings = platform::ads::AdNetworkSettings::load(file);  // says what is wrong with it
    settings.creatives =
        platform::ads::AdCreatives::load(options_.assets / "settings" / "ad_creatives.json");
    for (const auto& assignment : options_.adSettings)
        if (auto error = settings.apply(assignment))
            platform::Log::error("--ads " + assignment + ": " + *error);
    // The device's consent store: the player's answer outlives the process.
    settings.consentFile = dataDir_ / "ad_consent.txt";
    return settings;
}

// Starts from the defaults and judges each key by itself, so a bad value costs that one setting
// and the game still has a scene to start on.
GameSettings GameSettings::read(const std::filesystem::path& file) {
    GameSettings s;
    std::ifstream in(file);
    if (!in) {
        platform::Log::warning(file.string() + ": cannot be read; starting on " + s.startScene);
        return s;
    }
    // Parsing without exceptions gives a discarded value for malformed text. That is not an
    // object, so it takes the same way out as a valid file holding just [1].
    auto j = platform::Json::parse(in, nullptr, false);
    if (!j.is_object()) {
        platform::Log::warning(file.string() + ": not a JSON object; starting on " + s.startScene);
        return s;
    }
    if (auto it = j.find("startScene"); it != j.end() && it->is_string())
        s.startScene = it->get<std::string>();
    else
        platform::Log::warning(file.string() + ": no \"startScene\"; starting on " + s.startScene);
    // This key and "debugKeys" may be left out without a word; a missing "startScene" is warned of
    // above.
    if (auto it = j.find("background"); it != j.end()) {
        if (std::string why = platform::codec::readColor(*it, s.background); !why.empty())
            platform::Log::warning(file.string() + ": \"background\": " + why + "; left as it was");
    }
    if (auto it = j.find("debugKeys"); it != j.end()) {
        if (it->is_boolean())
            s.debugKeys = it->get<bool>();
        else
            platform::Log::warning(file.string() +
                                   ": \"debugKeys\" must be true or false; left off");
    }
    return s;
}

// Two ways to end meet here: a signal, and os_.quit(), which both the window's close request and
// quit() call. run() separates them afterwards, because a signal changes the exit code.
bool GameApp::quitting() const {
    return interrupted || os_.quitRequested();
}

// One frame of fixed length that does not wait for the clock. Scripts, counted headless runs and
// the opening of a level go through it, so game time there does not depend on the machine's speed.
void GameApp::step() {
    runtime_.frame(platform::Time::kHeadlessStep);
    afterFrame();
}

void GameApp::afterFrame() {
    // Both tests are needed: a hidden screenshot window sets window_ while windowed() stays false,
    // and then neither branch draws. With no window, renderer_ is still the null renderer from the
    // constructor, so the second branch needs no null check.
    if (window_ && windowed()) show();
    // Headless, the null renderer counts what would be drawn; a hidden window made for a
    // screenshot draws only when one is taken.
    else if (!window_)
        renderer_->draw(runtime_, glm::ivec2(platform::ui::UiSettings::screenSize()));
}

// Returns empty text when it worked and else what went wrong, as the other driver calls returning
// a plain string do.
std::string GameApp::click(platform::SceneObject& object) {
    return events_.clickObject(object).problem;
}

std::string GameApp::drag(platform::SceneObject& from, platform::SceneObject& to) {
    return events_.dragObject(from, to).problem;
}

std::string GameApp::pressKey(const std::string& key) {
    auto k = platform::input::keyFromName(key);
    if (!k) return "no key named \"" + key + "\"";
    scriptedInput_.tap(*k);  // down in the next frame, up in the one after
    return {};
}

// A key pressed here stays down over the coming frames until a call with `down` false, unlike the
// single tap of pressKey().
std::string GameApp::holdKey(const std::string& key, bool down) {
    auto k = platform::input::keyFromName(key);
    if (!k) return "no key named \"" + key + "\"";
    if (down)
        scriptedInput_.press(*k);
    else
        scriptedInput_.release(*k);
    return {};
}

void GameApp::storeSet(const std::string& key, const StoreValue& value) {
    auto& s = *store_;
    if (auto* i = std::get_if<int>(&value))
        s.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        s.setFloat(key, *f);
    else
        s.setString(key, std::get<std::string>(value));
    game::AccessibilitySettings::applyStored();  // a stored text size shows at once
}

// The store is not asked for a value's type, so it is worked out from the readings. Text is tried
// first, with a fallback of one control character that marks "not text"; a stored empty text
// differs from it and is returned as it is.
std::optional<std::string> GameApp::storeGet(const std::string& key) {
    auto& s = *store_;
    if (!s.hasKey(key)) return std::nullopt;
    constexpr std::string_view kNotText = "\x01";
    if (std::string v = s.getString(key, kNotText); v != kNotText) return v;
    int i = s.getInt(key);
    float f = s.getFloat(key);
    // A number prints as a whole one just when both readings agree. No int equals 2.5, so a stored
    // 2.5 goes on to the line below and prints as a fraction.
    if (static_cast<float>(i) == f) return std::to_string(i);
    return platform::Json(f).dump();
}

std::optional<size_t> GameApp::dataFileLines(const std::string& name) {
    // The analytics service writes from its own thread, in real time: a script that has run
    // seconds of game time in a few milliseconds reads the file once that thread is done.
    analytics_.waitForDependencyCheck();
    std::ifstream in(dataDir_ / name);
    if (!in) return std::nullopt;
    size_t n = 0;
    // A last line without a newline counts too: "a\nb" gives 2, "a\n" gives 1 and an empty file 0.
    // A missing file gives no value instead of 0.
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

std::string GameApp::screenshot(const std::string& file) {
    if (!window_) {
        // Headless: a hidden window of the same 1280x720 the UI is laid out for.
        GameWindow::Settings hidden;
        hidden.hidden = true;
        // The window is kept, so later screenshots reuse it. If opening fails, window_ stays null
        // and the null renderer goes on serving the frames.
        window_ = GameWindow::open(hidden, windowError_);
        if (!window_) return "no screenshot: " + windowError_;
        // Replaces the null renderer for good: from here on afterFrame() draws nothing in a
        // headless run, and each screenshot does its own drawing.
        renderer_ = makeRenderer();
    }
    if (!renderer_) return "no screenshot: the renderer could not start on this window";
    renderer_->drawNextInFull();
    renderer_->draw(runtime_, window_->drawableSize());
    repaint_ = true;  // drawn but not shown: the next frame shows it whether or not it changes
    return renderer_->screenshot(file);
}

void GameApp::quit() {
    os_.quit();
}

std::string GameApp::autopilot(bool on) {
    return game::setLevelAutopilot(on);
}

// Opening a level takes frames, which game::openLevel runs through the callback; here they are the
// fixed steps of step().
std::string GameApp::openLevel(int mode, int level) {
    return game::openLevel(runtime_, mode, level, [this] { step(); });
}

// Tells the ads alone. The focus, the sound and the game's clock are left as they are, unlike when
// a real window loses focus.
std::string GameApp::appState(const std::string& state) {
    if (state == "foreground")
        adSdk_.notifyAppState(platform::ads::AppState::Foreground);
    else if (state == "background")
        adSdk_.notifyAppState(platform::ads::AppState::Background);
    else
        return "app-state takes foreground or background";
    return {};
}

// The exit code is 2 for a script that cannot be read, 1 for one that failed and 0 for one that
// ran through.
int GameApp::runScript() {
    std::ifstream in(*options_.script);
    if (!in) {
        platform::Log::error(options_.script->string() + ": cannot be read");
        return 2;
    }
    AutomationScript script(*this, log_);
    if (!script.run(in, options_.script->string())) {
        std::fprintf(stderr, "script failed: %s\n", script.error().c_str());
        return 1;
    }
    return 0;
}

std::string GameApp::benchmarkDrive(const std::string& name, BenchmarkRun& run) {
    const auto [mode, level] = *options_.benchmark;
    // Uncapped and headless, every frame steps 1/60 s, so every machine draws the same frames;
    // capped, the game runs in real time as it does for a player.
    const bool realTime = name == "capped";
    // Made before the level opens, so the CPU time and the memory peak of the load are part of the
    // run's figures.
    BenchmarkClock clock;
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> last;
    auto frame = [&] {
        clock.frameStarts();
        const auto now = Clock::now();
        // The first frame has no predecessor to measure from, so it takes the fixed step even in
        // real time.
        const float dt = realTime && last ? std::chrono::duration<float>(now - *last).count()
                                          : platform::Time::kHeadlessStep;
        last = now;
        runtime_.frame(dt);
        afterFrame();
        clock.frameEnds();
    };
    // The level is opened with the timed `frame`, so its load and countdown are recorded as well.
    if (std::string why = game::openLevel(runtime_, mode, level, frame); !why.empty()) return why;
    // The game puts a level it does not have back in range: a figure for another level would
    // pass for this one.
    if (const int count = game::levelCount(mode); level >= count)
        return "the mode has levels 0 to " + std::to_string(count - 1);
    // Marks where the drive begins in the list of times: with 200 frames recorded by now, it
    // starts at frame 200, counted from 0. It must come before the first frame of the loop below.
    clock.countdownOver();
    if (std::string why = autopilot(true); !why.empty()) return why;
    // The limit counts frames, not seconds: 36000 of them at 144 a second are over in 250 s.
    constexpr int kMostFrames = 60 * 600;  // ten minutes at 60 a second: a stuck drive ends
    for (int f = 0;
         f < kMostFrames && game::levelOutcome() == game::LevelOutcome::Running && !quitting(); ++f)
        frame();
    const auto outcome = game::levelOutcome();
    // A level still running here was stopped by a quit or by the frame limit; both count as
    // "unfinished". `run` is filled in here alone, so a caller given a problem text must not use
    // it.
    run = clock.finish(name, outcome == game::LevelOutcome::Won      ? "won"
                             : outcome == game::LevelOutcome::Failed ? "failed"
                                                                     : "unfinished");
    return {};
}

// Opening the level uses fixed steps without waiting; the recorded part uses the dt that
// game::playReplay passes in for each frame.
game::ReplayVerdict GameApp::playReplay(const game::Replay& replay) {
    const auto openStep = [this] { step(); };
    const auto playStep = [this](float dt) {
        const auto started = std::chrono::steady_clock::now();
        runtime_.frame(dt);
        afterFrame();
        if (window_ && windowed())
            std::this_thread::sleep_until(started + std::chrono::duration<float>(dt));
    };
    return game::playReplay(runtime_, replay, openStep, playStep);
}

// Returns 1 both for a file that was refused and for a run that met a problem; the log line tells
// which.
int GameApp::runReplay() {
    const std::string name = options_.replay->string();
    std::string why;
    const std::optional<game::Replay> replay = game::Replay::load(*options_.replay, why);
    if (!replay) {
        platform::Log::error("Replay " + name + " refused: " + why);
        return 1;
    }
    const game::ReplayVerdict verdict = playReplay(*replay);
    if (!verdict.problem.empty()) {
        platform::Log::error("Replay " + name + ": " + verdict.problem);
        return 1;
    }
    platform::Log::info("Replay " + name + ": " + std::to_string(verdict.framesPlayed) +
                        " frames of mode " + std::to_string(replay->mode) + " level " +
                        std::to_string(replay->level) + " ended as recorded");
    return 0;
}

int GameApp::runBenchmark() {
    const auto [mode, level] = *options_.benchmark;
    std::vector<BenchmarkRun> runs;
    for (const char* name : window_ ? std::vector<const char*>{"uncapped", "capped"}
                                    : std::vector<const char*>{"headless"}) {
        if (window_) window_->setCapped(std::string(name) == "capped");
        BenchmarkRun run;
        if (std::string why = benchmarkDrive(name, run); !why.empty()) {
            std::fprintf(stderr, "benchmark: mode %d level %d: %s\n", mode, level, why.c_str());
            return 1;
        }
        runs.push_back(std::move(run));
        // Quitting ends the series, not the report: the runs made so far, the stopped one
        // included, are still printed and written.
        if (quitting()) break;
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // Counts the cores this process may run on, not those of the machine: pinned to 2 of 8 it
    // reports 2. It reports 0 if the kernel does not answer.
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    const auto* gl = dynamic_cast<const platform::render::gl::GlRenderer*>(renderer_.get());
    const std::string driver = gl ? gl->driverName() : "none (headless)";
    const glm::ivec2 pixels =
        window_ ? window_->drawableSize() : glm::ivec2(platform::ui::UiSettings::screenSize());
    platform::Json report = {{"mode", mode},       {"level", level},
                             {"renderer", driver}, {"pixels", {pixels.x, pixels.y}},
                             {"cores", cores},     {"runs", platform::Json::array()}};
    std::printf("Benchmark: mode %d level %d, %dx%d, %s, %d cores\n%s\n", mode, level, pixels.x,
                pixels.y, driver.c_str(), cores, benchmarkHeader().c_str());
    for (const BenchmarkRun& run : runs) {
        report["runs"].push_back(run.json());
        std::printf("%s\n", run.lines().c_str());
    }
    const auto file =
        options_.benchmarkJson ? *options_.benchmarkJson : dataDir_ / "benchmark.json";
    std::ofstream out(file);
    if (!(out << report.dump(2) << "\n")) {
        std::fprintf(stderr, "benchmark: %s cannot be written\n", file.string().c_str());
        return 1;
    }
    std::printf("The figures as JSON: %s\n", file.string().c_str());
    return 0;
}

void GameApp::runInteractive() {
    AutomationScript console(*this, log_);
    const bool terminal = isatty(STDIN_FILENO);
    bool stdinOpen = true;
    if (terminal) {
        if (windowed())
            std::printf(
                "Dunecrest is running in its window. Commands typed here work too (help "
                "lists them, quit ends).\n> ");
        else
            std::printf(
                "Dunecrest is running on scene %s without a window: type commands (help "
                "lists them, quit ends).\n> ",
                runtime_.scenes().activeSceneName().c_str());
        std::fflush(stdout);
    }
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto last = started;
    std::string pending;
    bool first = true;
    while (!quitting() && !console.quitRequested()) {
        auto now = Clock::now();
        // In the background the game's clock stands still; frames go on, so the window repaints.
        const float dt = background_ ? 0.0f : std::chrono::duration<float>(now - last).count();
        // Moves on in the background too. After a minute away, the first dt is the length of one
        // frame instead of 60 s, so the game does not leap ahead.
        last = now;
        if (first && windowed())
            platform::Log::info("Window: input taken from " +
                                std::to_string(startupLog_.msSinceStart()) + " ms after start");
        first = false;
        runtime_.frame(dt);
        afterFrame();
        if (options_.frames >= 0 &&
            static_cast<int>(runtime_.time().frameCount()) >= options_.frames)
            break;
        // Without a window, frames at about 60 a second; with one, presenting paces the loop.
        // Typed lines are taken between frames.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - now).count();
        // Fills the frame up to 16 ms: after 5 ms of work it waits up to 11, after 20 not at all.
        // In a window the wait is 0 and poll() just looks for input.
        const int wait = windowed() ? 0 : std::max<int>(0, 16 - static_cast<int>(spent));
        // The poll is also the pause between frames, and typed input cuts it short. A signal makes
        // it return -1, and the loop's condition then sees the flag.
        if (stdinOpen && poll(&p, 1, wait) > 0) {
            char buf[512];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            // The end of the input, or a read error, closes the console but not the game, which
            // runs on until something else ends it. A closed input would report itself ready at
            // every poll, so it is not polled again and the sleep further down takes over the
            // pacing.
            if (n <= 0) {
                stdinOpen = false;
                continue;
            }
            // A read can end in the middle of a line. If "st" arrives and then "ep\nqu", "step" is
            // run and "qu" waits here for its newline.
            pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, nl), out;
                pending.erase(0, nl + 1);
                if (!console.runLine(line, out)) std::printf("%s\n", console.error().c_str());
                if (!out.empty()) std::printf("%s\n", out.c_str());
                if (terminal) std::printf("> ");
                std::fflush(stdout);
            }
        } else if (!stdinOpen && !windowed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
    }
    // Needs more than one frame for a rate to mean anything. The added 0.5 rounds to the nearest:
    // 599 frames in 10 s are 59.9 and print as 60.
    if (windowed() && shownFrames_ > 1) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        platform::Log::info("Window: " + std::to_string(shownFrames_) + " frames in " +
                            std::to_string(static_cast<int>(seconds)) + " s, " +
                            std::to_string(static_cast<int>(shownFrames_ / seconds + 0.5)) +
                            " a second; " + std::to_string(drawnFrames_) +
                            " drawn, the rest unchanged");
    }
}

int GameApp::run() {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    if (windowed() && !window_) {
        std::fprintf(stderr,
                     "Dunecrest cannot open its window: %s.\n"
                     "Start it from a desktop session, under a virtual display (xvfb-run -a "
                     "tools/play), or without a window (--headless).\n",
                     windowError_.c_str());
        return 1;
    }
    const std::string scene = options_.scene ? *options_.scene : settings_.startScene;
    // The benchmark opens its level itself, without the start-up screens.
    const bool loaded = options_.benchmark || options_.replay || runtime_.scenes().loadNow(scene);
    // A load cut short by a signal is no error. It falls through the empty branch below and leaves
    // with the signal's code.
    if (!loaded && !interrupted) {
        platform::Log::error("The start scene \"" + scene + "\" could not be loaded");
        return 1;
    }
    int code = 0;
    if (!loaded) {
    } else if (options_.benchmark) {
        code = runBenchmark();
    } else if (options_.replay) {
        code = runReplay();
    } else if (options_.script) {
        code = runScript();
    } else if (options_.headless && options_.frames >= 0) {
        // Counted frames step 1/60 s as fast as they can: tests and benchmarks rely on it.
        for (int i = 0; i < options_.frames && !quitting(); ++i) step();
    } else {
        // Headless from a terminal takes typed commands, paced like a window.
        runInteractive();
    }
    if (interrupted) {
        platform::Log::info("Stopped by signal " + std::to_string(interruptSignal.load()));
        // The shell's convention for a process ended by a signal: SIGINT (2) gives 130, SIGTERM
        // (15) gives 143. Returning here also skips the screenshot and the scene dump.
        return 128 + interruptSignal.load();
    }
    // Taken just after a run that succeeded, and a failed screenshot turns the code into 1. The
    // scene dump below is printed whatever the code is.
    if (options_.screenshot && code == 0) {
        if (std::string why = screenshot(options_.screenshot->string()); !why.empty()) {
            platform::Log::error("--screenshot " + options_.screenshot->string() + ": " + why);
            code = 1;
        }
    }
    if (options_.dumpScene) std::printf("%s\n", dumpScene(runtime_).dump(2).c_str());
    return code;
}

}  // namespace app
