#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "GameApp.h"
#include "game/state/ProgressTransfer.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/runtime/ParseNumber.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SqliteStore.h"

#ifndef DUNECREST_DATA_DIR
#define DUNECREST_DATA_DIR "data"
#endif

namespace {

// A whole count of frames, said plainly when it is not one.
const CLI::Validator kFrameCount(
    [](std::string& text) -> std::string {
        const auto n = platform::parseInt<long long>(text);
        if (!n) return "\"" + text + "\" is not a number";
        if (*n < 0 || *n > 2147483647) return "must be a count from 0 to 2147483647, got " + text;
        return {};
    },
    "COUNT");

const CLI::Validator kLevelNumber(
    [](std::string& text) -> std::string {
        const auto n = platform::parseInt<int>(text);
        if (!n || *n < 0) return "\"" + text + "\" is not a mode or level number (0, 1, 2 ...)";
        return {};
    },
    "N");

// "auto", or a fixed share of the frame's size the 3D scene is drawn at.
const CLI::Validator kRenderScale(
    [](std::string& text) -> std::string {
        if (text == "auto") return {};
        const auto s = platform::parseFloat(text);
        if (!s || *s < 0.5f || *s > 1.0f)
            return "\"" + text + "\" is neither auto nor a scale from 0.5 to 1";
        return {};
    },
    "auto|SCALE");

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string {
        return text.empty() ? "must name a folder, not be empty" : "";
    },
    "DIR");

// A bad ad setting stops the start (and the exit code says so) instead of a log line only.
const CLI::Validator kAdSetting(
    [](std::string& text) -> std::string {
        platform::ads::AdNetworkSettings scratch;
        auto error = scratch.apply(text);
        return error ? *error : std::string();
    },
    "KEY=VALUE");

// Installed, the data sits at ../share/dunecrest beside the binary; in the build tree it is
// the checkout's data folder.
std::filesystem::path dataFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "dunecrest";
        if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
    }
    return DUNECREST_DATA_DIR;
}

// --export-progress and --import-progress work on the data folder's store without starting the
// game; the game should not be running on the same folder meanwhile.
int carryProgress(const app::Options& o, const std::optional<std::filesystem::path>& exportFile,
                  const std::optional<std::filesystem::path>& importFile) {
    auto store = platform::store::SqliteStore::open(
        platform::store::dataDirectory(app::kDataFolder, o.dataDir));
    platform::store::PersistentStore::setCurrent(store.get());
    const auto result = exportFile ? game::state::ProgressTransfer::exportTo(*exportFile)
                                   : game::state::ProgressTransfer::importFrom(*importFile);
    platform::store::PersistentStore::setCurrent(nullptr);
    std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
    return result.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The software rasteriser's threads would each keep a heap of their own, holding on to what
    // loading a level freed: one heap for all keeps a windowed game about 10 MB smaller.
    mallopt(M_ARENA_MAX, 1);
    app::Options o;
    o.assets = dataFolder();
    CLI::App cli{"Dunecrest: an off-road 4x4 driving game"};
    cli.set_version_flag("--version", "Dunecrest " DUNECREST_VERSION);
    cli.add_option("--scene", o.scene, "Start on this scene of data/scenes");
    cli.add_flag("--headless", o.headless, "No window and no sound; frames at a fixed step");
    cli.add_flag("--window", o.window, "Show the window even with --script or --frames");
    cli.add_option("--data-dir", o.dataDir, "Keep progress in this folder")->check(kNotEmpty);
    cli.add_option("--script", o.script, "Run an automation script, then quit")
        ->check(CLI::ExistingFile);
    cli.add_flag("--dump-scene", o.dumpScene, "Print the live scene tree as JSON at the end");
    cli.add_option("--frames", o.frames, "Run this many frames, then quit")->check(kFrameCount);
    cli.add_option("--screenshot", o.screenshot,
                   "Save the last frame as PNG at the end (headless too)");
    cli.add_option("--assets", o.assets, "Read scenes and settings from this folder")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--debug-keys", o.debugKeys,
                 "Developer shortcuts: x opens the level list, y wins the level");
    cli.add_option("--ads", o.adSettings, "Set the simulated ad network: key=value (repeatable)")
        ->check(kAdSetting);
    std::string renderScale = "auto";
    cli.add_option("--render-scale", renderScale,
                   "Draw the 3D scene at this share of the window's size (0.5 to 1), or auto: "
                   "smaller while frames take too long, on a software rasteriser only")
        ->check(kRenderScale);
    std::vector<std::string> benchmark;
    auto* benchmarkOption =
        cli.add_option("--benchmark", benchmark,
                       "Drive level MODE LEVEL (default 0 0) with the autopilot, uncapped and "
                       "capped (headless: once), and report its frame times")
            ->expected(0, 2)
            ->check(kLevelNumber)
            ->excludes("--script")
            ->excludes("--frames");
    cli.add_option("--benchmark-json", o.benchmarkJson,
                   "Write the benchmark's figures here (default: benchmark.json in the data "
                   "folder)")
        ->needs(benchmarkOption);
    cli.add_option("--replay", o.replay,
                   "Play a recorded run of a level (headless: as fast as it can) and say "
                   "whether it ended as recorded")
        ->check(CLI::ExistingFile)
        ->excludes(benchmarkOption)
        ->excludes("--script");
    std::optional<std::filesystem::path> exportFile, importFile;
    auto* exportOption = cli.add_option("--export-progress", exportFile,
                                        "Write the progress of the data folder to FILE, then quit");
    cli.add_option("--import-progress", importFile,
                   "Replace the progress of the data folder with FILE's (the old is kept "
                   "aside in the data folder), then quit")
        ->excludes(exportOption);
    CLI11_PARSE(cli, argc, argv);
    if (exportFile || importFile) return carryProgress(o, exportFile, importFile);
    if (renderScale != "auto") o.renderScale = platform::parseFloat<float>(renderScale);
    if (benchmarkOption->count() > 0) {
        std::erase(benchmark, "");  // how CLI11 gives the option without values
        if (benchmark.size() == 1)
            return cli.exit(CLI::ValidationError("--benchmark", "takes MODE LEVEL, or neither"));
        o.benchmark = std::pair{0, 0};
        if (benchmark.size() == 2)
            o.benchmark = {*platform::parseInt<int>(benchmark[0]),
                           *platform::parseInt<int>(benchmark[1])};
    }
    // A replay wins or fails its level again: without a folder named for it, it plays on a
    // scratch one, so the player's progress and coins stay as they are.
    std::optional<std::filesystem::path> scratch;
    if (o.replay && !o.dataDir) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dunecrest-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("dunecrest: a scratch folder for the replay");
            return 1;
        }
        scratch = o.dataDir = pattern;
    }
    int code = 0;
    {
        app::GameApp game(std::move(o));
        code = game.run();
    }
    std::error_code ec;
    if (scratch) std::filesystem::remove_all(*scratch, ec);
    return code;
}
