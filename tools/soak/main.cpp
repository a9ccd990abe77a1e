// The soak: a tireless player on the real game, headless, for as long as asked.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "SoakBot.h"

#ifndef DUNECREST_DATA_DIR
// A build that names no data directory gets this relative path, so the soak then has to be started
// from the directory that holds it.
#define DUNECREST_DATA_DIR "data"
#endif

namespace fs = std::filesystem;

namespace {

// Links the player opens (rate us, privacy, an ad's "learn more") go to a stand-in opener that
// takes them and ends well: a soak must not start a browser, nor warn where none is installed.
void standInOpener(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path opener = dir / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    // A newly written file has no execute permission, and a PATH search would pass it over. The
    // stream above is a temporary, so the script is already closed here.
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Put in front, the folder is searched before the system's own, while the rest of PATH stays
    // for other programs. Only child processes started after this call inherit it.
    setenv("PATH", (dir.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = std::random_device{}();
    double minutes = 60;
    bool debugKeys = false;
    std::string logFile;
    CLI::App cli{"Dunecrest soak: a bot plays the headless game and checks it after every action"};
    cli.add_option("--seed", seed, "Replay the run of this seed (else a new one)");
    cli.add_option("--minutes", minutes, "Simulated minutes to play")->check(CLI::PositiveNumber);
    cli.add_flag("--debug-keys", debugKeys, "Press the developer shortcuts too");
    cli.add_option("--log", logFile,
                   "Write every action here (else only when a check fails, to soak-SEED.log)");
    // On a bad argument or --help this macro returns from main, before any folder is made.
    CLI11_PARSE(cli, argc, argv);
    const bool keepLog = !logFile.empty();
    if (!keepLog) logFile = "soak-" + std::to_string(seed) + ".log";

    // The process number keeps two soaks running at once from removing each other's opener.
    const fs::path openers =
        fs::temp_directory_path() / ("dunecrest-soak-opener-" + std::to_string(getpid()));
    standInOpener(openers);
    std::printf("soak: seed %llu, %.0f simulated minutes\n", static_cast<unsigned long long>(seed),
                minutes);
    std::fflush(stdout);

    app::Options options;
    options.echoLog = false;
    options.debugKeys = debugKeys;
    // Drawn from the same seed as the bot, so a replay meets the same network.
    options.adSettings = soak::SoakBot::adNetworkFor(seed);
    if (!options.adSettings.empty()) {
        std::printf("  the ad network:");
        for (const auto& s : options.adSettings) std::printf(" %s", s.c_str());
        std::printf("\n");
    }
    const auto started = std::chrono::steady_clock::now();
    bool ok = false;
    double playedMinutes = 0;
    std::string summary, failure;
    std::vector<std::string> actions;
    {
        // Game and bot live only in this block and are gone before the opener folder is removed,
        // so what the report needs is copied out first.
        app::ScratchGame game("soak", DUNECREST_DATA_DIR, options);
        soak::SoakBot bot(game, {.seed = seed, .debugKeys = debugKeys});
        // At 60 frames a second, 60 minutes are 60 * 60 * 60 = 216000 frames.
        ok = bot.play(static_cast<uint64_t>(minutes * 60 * 60));
        playedMinutes = static_cast<double>(bot.frames()) / 60 / 60;
        // The scene as the failure left it, for whoever looks into it.
        if (!ok)
            std::ofstream(logFile + ".scene.json")
                << app::dumpScene(game->runtime()).dump(1) << "\n";
        summary = bot.summary();
        failure = bot.failure();
        actions = bot.actions();
    }
    fs::remove_all(openers);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s\n", summary.c_str());
    // Simulated minutes per wall second equal simulated hours per wall minute: 60 minutes played
    // in 30 s give 2.00.
    std::printf("wall time %.1f s: %.2f simulated hours a minute\n", wall,
                wall > 0 ? playedMinutes / wall : 0.0);
    if (!ok || keepLog) {
        std::ofstream full(logFile);
        for (const auto& a : actions) full << a << "\n";
    }
    if (ok) return 0;

    std::fprintf(stderr, "\nsoak FAILED, seed %llu: %s\n", static_cast<unsigned long long>(seed),
                 failure.c_str());
    std::fprintf(stderr,
                 "replay: %s --seed %llu --minutes %g%s\n"
                 "the last actions (all of them in %s, the scene in %s.scene.json):\n",
                 argv[0], static_cast<unsigned long long>(seed), minutes,
                 debugKeys ? " --debug-keys" : "", logFile.c_str(), logFile.c_str());
    // Sizes are unsigned, so 40 is taken off only when there are more: 100 actions start at 60, 12
    // start at 0.
    for (size_t i = actions.size() > 40 ? actions.size() - 40 : 0; i < actions.size(); ++i)
        std::fprintf(stderr, "  %s\n", actions[i].c_str());
    return 1;
}
