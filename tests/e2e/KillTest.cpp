// The real game killed (SIGKILL) at random moments of start-up and of level runs, each kill
// followed by a start that must open the store cleanly and find every piece of progress the
// game had saved before the kill. DUNECREST_KILL_SEED=N replays a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/level/LevelDescription.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the runs print after each save, and what a start after a kill must still find.
const std::vector<std::string> kProgressKeys = {"selected_Mode",    "SavedLevel_M1",
                                                "SavedLevel_M2",    "UnlockedLevel_M1",
                                                "UnlockedLevel_M2", "TotalCoins"};
using Values = std::map<std::string, int>;  // absent keys are left out

int levelsOf(const char* file) {
    std::string error;
    auto d = game::LevelDescription::load(fs::path(DUNECREST_DATA_DIR) / "levels" / file, error);
    return d ? static_cast<int>(d->levels.size()) : 0;
}

// "store SavedLevel_M1 = 3" lines, whole ones only: a kill may cut the last.
Values printedValues(const std::string& output) {
    Values v;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line) && !in.eof();) {
        for (const auto& key : kProgressKeys) {
            const std::string prefix = "store " + key + " = ";
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string value = line.substr(prefix.size());
            if (value != "<absent>")
                v[key] = std::max(v.count(key) ? v[key] : INT32_MIN, std::stoi(value));
        }
    }
    return v;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Exit {
    bool killed = false;  // by us, before it ended by itself
    int code = -1;        // the exit code when it ended by itself
    std::string out, err;
};

// Runs the game on `script`; with a delay, kills it that long after its start.
Exit runGame(const fs::path& dir, const std::vector<std::string>& extra, const std::string& script,
             std::optional<std::chrono::microseconds> killAfter) {
    const fs::path scriptFile = dir / "script.txt", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {DUNECREST_GAME,          "--headless", "--data-dir",
                                     (dir / "data").string(), "--script",   scriptFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    Exit e;
    if (rc != 0) {
        e.err = std::string("cannot start the game: ") + std::strerror(rc);
        return e;
    }
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);  // an unreaped child that has ended meanwhile takes no harm
        waitpid(pid, &status, 0);
    } else {
        // A whole run ends by itself; one that hangs is stopped after five minutes.
        const auto deadline = Clock::now() + std::chrono::minutes(5);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    e.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = readAll(out);
    e.err = readAll(err);
    return e;
}

class GameUnderSigkill : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dunecrest-kill-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        levels_[0] = levelsOf("desert.json");
        levels_[1] = levelsOf("snow.json");
        ASSERT_GT(levels_[0], 1);
        ASSERT_GT(levels_[1], 1);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure())
            fs::remove_all(dir_, ec);
        else
            std::printf("the last runs' files are kept in %s\n", dir_.c_str());
    }

    // Up to `count` levels from where the store says the player is, each won by the autopilot
    // and saved by Next, with what was saved printed at once. The last snow level has no Next:
    // a session that reaches it is shorter. From start-up the intro comes first; the level
    // then opens through the loading screen, as a picked level does.
    struct Session {
        std::string script;
        bool full = true;
    };
    Session session(const Values& at, int count, bool fromStartUp) const {
        auto get = [&](const std::string& key) { return at.count(key) ? at.at(key) : 0; };
        int mode = get("selected_Mode");
        int level[2] = {get("SavedLevel_M1"), get("SavedLevel_M2")};
        // No rating prompt in the way: these runs are about the kills.
        std::string s = "store set Rated int 1\n";
        // These players never finish the intro, so every start-up leads into it.
        if (fromStartUp) s += "wait scene == Intro within 120\nload Loading\n";
        s += "wait scene == MainScene within 120\n";
        for (int i = 0; i < count; ++i) {
            s += "wait field GameController GameManager.timerStart == true within 60\nautopilot "
                 "on\n";
            if (mode == 1 && level[1] == levels_[1] - 1)
                return {s + "wait active PopupCanvas/WinEnd == true within 400\n", false};
            s += "wait active PopupCanvas/Win == true within 400\n"
                 "seconds 2\n"
                 "wait exists AdOverlay/Interstitial == false within 30\n"
                 "click PopupCanvas/Win/GoodJob/NoThanks\n"
                 "click PopupCanvas/Win/LevelComplete/Next\n";
            for (const auto& key : kProgressKeys) s += "print store " + key + "\n";
            s += "wait scene == Loading within 5\nwait scene == MainScene within 120\n";
            if (level[mode] < levels_[mode] - 1)
                ++level[mode];
            else
                mode = 1;
        }
        return {s};
    }

    // A player somewhere in the game, the desert finale and the snow included: the store as
    // that far a player has it, written by a whole run of its own.
    Values newPlayer(std::mt19937& rng) {
        const int mode = std::uniform_int_distribution<int>(0, 1)(rng);
        const int level = std::uniform_int_distribution<int>(0, levels_[mode] - 1)(rng);
        // The tutorial of the first desert level has its own test; here it would hold the run.
        std::string script = "store set TutorialDone int 1\nstore set selected_Mode int " +
                             std::to_string(mode) + "\n";
        auto reached = [&](const char* mark, int value) {
            for (const char* key : {"SavedLevel_M", "UnlockedLevel_M"})
                script +=
                    "store set " + std::string(key) + mark + " int " + std::to_string(value) + "\n";
        };
        reached("1", mode == 0 ? level : levels_[0] - 1);
        if (mode == 1) reached("2", level);
        const Exit e = runGame(dir_, {}, script + "quit\n", std::nullopt);
        EXPECT_EQ(e.code, 0) << e.out << e.err;
        return startAfterKill("a new player's first start");
    }

    // A start after a kill: the store opens without a word, and what it holds is in range.
    Values startAfterKill(const std::string& what) {
        std::string script = "frames 1\nexpect errors == 0\n";
        for (const auto& key : kProgressKeys) script += "print store " + key + "\n";
        const Exit e = runGame(dir_, {}, script, std::nullopt);
        EXPECT_EQ(e.code, 0) << "the start after " << what << ":\n" << e.out << e.err;
        for (const auto& entry : fs::directory_iterator(dir_ / "data"))
            EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos)
                << "after " << what << " the store found its file damaged: " << entry.path();
        Values v = printedValues(e.out);
        auto within = [&](const char* key, int hi) {
            if (v.count(key)) {
                EXPECT_TRUE(v[key] >= 0 && v[key] <= hi)
                    << key << " = " << v[key] << " after " << what;
            }
        };
        within("selected_Mode", 1);
        within("SavedLevel_M1", levels_[0] - 1);
        within("UnlockedLevel_M1", levels_[0] - 1);
        within("SavedLevel_M2", levels_[1] - 1);
        within("UnlockedLevel_M2", levels_[1] - 1);
        within("TotalCoins", INT32_MAX);
        return v;
    }

    fs::path dir_;
    int levels_[2] = {0, 0};
};

TEST_F(GameUnderSigkill, ProgressSavedBeforeAKillIsNeverLost) {
    unsigned seed = std::random_device{}();
    if (const char* s = std::getenv("DUNECREST_KILL_SEED"))
        seed = static_cast<unsigned>(std::stoul(s));
    std::printf("seed %u (DUNECREST_KILL_SEED=%u replays it)\n", seed, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // A third of the runs go through start-up (the consent, the splash, the ads, answered by
    // the simulated viewer) into one level; the rest open the stored level straight away and
    // play two. The first of each kind runs whole, to learn how long a run takes; each that
    // ends before its kill tells again (the machine may have been busier at first).
    struct Kind {
        const char* name;
        std::vector<std::string> args;
        int levels;
        double killWithin;  // of a whole run's time
        std::chrono::microseconds whole{0};
    };
    Kind kinds[] = {{"start-up", {"--ads", "viewer.mode=auto"}, 1, 0.5},
                    {"a level run", {"--scene", "MainScene"}, 2, 1.0}};
    constexpr int kRounds = DUNECREST_KILL_ROUNDS;
    Values known = newPlayer(rng);  // the most of each key seen saved so far: it must never go down
    int rounds = 0, kills = 0, players = 1;
    const auto started = Clock::now();
    for (int round = 0; round < kRounds && !HasFailure(); ++round, ++rounds) {
        Kind& kind = kinds[round % 3 == 0 ? 0 : 1];
        const std::string what = std::string(kind.name) + " (round " + std::to_string(round) + ")";
        std::optional<std::chrono::microseconds> delay;
        if (kind.whole.count() > 0) {
            std::uniform_int_distribution<long> within(
                0, static_cast<long>(kind.whole.count() * kind.killWithin));
            delay = std::chrono::microseconds(within(rng));
        }
        const auto runStart = Clock::now();
        const bool fromStartUp = kind.args.front() != "--scene";  // a level run names its scene
        const Session played = session(known, kind.levels, fromStartUp);
        const Exit e = runGame(dir_, kind.args, played.script, delay);
        if (!e.killed) {
            ASSERT_EQ(e.code, 0) << "a whole run of " << what << " failed:\n" << e.out << e.err;
            if (played.full)
                kind.whole =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - runStart);
        }
        kills += e.killed;
        // What the run printed was saved before it was printed.
        Values seen = printedValues(e.out);
        const std::string afterWhat = (e.killed ? "a kill in " : "the end of ") + what;
        Values found = startAfterKill(afterWhat);
        for (const auto& [key, value] : seen)
            known[key] = std::max(known.count(key) ? known[key] : INT32_MIN, value);
        for (const auto& [key, value] : known) {
            EXPECT_TRUE(found.count(key))
                << key << " was saved as " << value << " but is gone after " << afterWhat;
            if (found.count(key)) {
                EXPECT_GE(found[key], value) << key << " went back after " << afterWhat;
            }
        }
        known = found;
        // A player who has won every level starts over in a new data folder.
        if (found.count("selected_Mode") && found["selected_Mode"] == 1 &&
            found.count("SavedLevel_M2") && found["SavedLevel_M2"] == levels_[1] - 1) {
            fs::remove_all(dir_ / "data");
            known = newPlayer(rng);
            ++players;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d rounds, %d killed, %d players, %.1f s; progress at the end:", rounds, kills,
                players, seconds);
    for (const auto& [key, value] : known) std::printf(" %s=%d", key.c_str(), value);
    std::printf("\n");
    if (rounds == kRounds) {
        EXPECT_GE(kills, kRounds / 2) << "too few runs were still going when the kill came";
    }
}

}  // namespace
