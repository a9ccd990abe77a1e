// Replays: a level run recorded as its inputs plays again to the same state, a file that is
// damaged or from elsewhere is refused, and the autopilot's run of every level, recorded under
// tests/replays, still plays as recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/ScratchGame.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLauncher.h"
#include "game/level/Replay.h"
#include "game/state/Keys.h"
#include "platform/ads/AdSdk.h"

namespace {

namespace fs = std::filesystem;
using game::Replay;

app::ScratchGame makeGame() {
    return app::ScratchGame("replay", DUNECREST_DATA_DIR);
}

// The autopilot drives the level until the run has ended and the game has kept it.
Replay recordAutopilotRun(app::GameApp& game, int mode, int level) {
    EXPECT_EQ(game.openLevel(mode, level), "");
    EXPECT_EQ(game.autopilot(true), "");
    const fs::path kept = game::lastRunFile(mode, level);
    for (int f = 0; f < 60 * 400 && !fs::exists(kept); ++f) game.step();
    std::string why;
    std::optional<Replay> run = Replay::load(kept, why);
    EXPECT_TRUE(run) << kept << ": " << why;
    return run.value_or(Replay{});
}

// One recording for the tests that alter it.
const Replay& desertRun() {
    static const Replay run = [] {
        auto game = makeGame();
        return recordAutopilotRun(*game, 0, 2);
    }();
    return run;
}

std::string play(const Replay& replay) {
    auto game = makeGame();
    return game->playReplay(replay).problem;
}

TEST(Replay, TheGameKeepsAWonRunThatPlaysAgainToTheSameState) {
    const Replay& run = desertRun();
    EXPECT_EQ(run.outcome, Replay::Outcome::Won);
    EXPECT_EQ(run.mode, 0);
    EXPECT_EQ(run.level, 2);
    EXPECT_EQ(run.gameVersion, game::gameVersion());
    ASSERT_GT(run.frames.size(), 600u);
    EXPECT_EQ(run.hashes.size(), (run.frames.size() - 1) / Replay::kHashEvery);
    EXPECT_EQ(play(run), "");
}

// A replay holds only the car's inputs, so a run that a menu or the game's going away held on
// the way would not play as it went: it is not kept, the log says why, and the last run kept
// before it stays.
TEST(Replay, ARunHeldByAMenuOrTheBackgroundIsNotKept) {
    using game::GameManager;
    const struct Hold {
        const char* what;
        std::function<void()> hold, release;
        const char* why;
    } holds[] = {
        {"the pause panel", [] { GameManager::Instance->PauseMenu(); },
         [] { GameManager::Instance->Resume(); }, "a menu was opened over it"},
        {"the background",
         [] {
             platform::ads::AdSdk::current().notifyAppState(platform::ads::AppState::Background);
         },
         [] {
             platform::ads::AdSdk::current().notifyAppState(platform::ads::AppState::Foreground);
         },
         "it was held while the game was away"},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        auto game = makeGame();
        const Replay before = recordAutopilotRun(*game, 0, 2);
        const fs::path kept = game::lastRunFile(0, 2);
        const auto keptBefore = fs::last_write_time(kept);
        ASSERT_EQ(game->openLevel(0, 2), "");
        ASSERT_EQ(game->autopilot(true), "");
        for (int f = 0; f < 60 * 6; ++f) game->step();
        h.hold();
        for (int f = 0; f < 60 * 2; ++f) game->step();
        h.release();
        for (int f = 0; f < 60 * 400 && game::levelOutcome() == game::LevelOutcome::Running; ++f)
            game->step();
        for (int f = 0; f < 10; ++f) game->step();
        ASSERT_EQ(game::levelOutcome(), game::LevelOutcome::Won);
        EXPECT_TRUE(game->log().contains(std::string("is not kept as its last run: ") + h.why));
        EXPECT_EQ(fs::last_write_time(kept), keptBefore);
        std::string why;
        const std::optional<Replay> still = Replay::load(kept, why);
        ASSERT_TRUE(still) << why;
        EXPECT_EQ(still->frames.size(), before.frames.size());
    }
}

struct Alteration {
    const char* name;
    std::function<void(Replay&)> change;
    const char* problem;  // the start of what the verdict says
};
class AnAlteredReplay : public ::testing::TestWithParam<Alteration> {};

// Each way a replay can stop matching the game is caught and said.
TEST_P(AnAlteredReplay, IsRefusedOrFailsSayingWhere) {
    Replay replay = desertRun();
    GetParam().change(replay);
    const std::string problem = play(replay);
    EXPECT_EQ(problem.rfind(GetParam().problem, 0), 0u) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Replays, AnAlteredReplay,
    ::testing::Values(
        Alteration{"AnotherVersion", [](Replay& r) { r.gameVersion = "0.0.1"; },
                   "the replay was recorded by version 0.0.1"},
        Alteration{"AnotherLevel", [](Replay& r) { r.level = 3; }, "the replay is of level zone"},
        Alteration{"SteeredAtFrame300",
                   [](Replay& r) { r.frames[300].steer = static_cast<int8_t>(100); },
                   "the run first differs from its recording between frames 300 and 360"},
        Alteration{"AnotherEnd", [](Replay& r) { r.finalHash ^= 1; }, "the run ends in state"},
        Alteration{"AnotherOutcome", [](Replay& r) { r.outcome = Replay::Outcome::Failed; },
                   "the run is won, recorded failed"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* why;
};
class ADamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(ADamagedFile, IsRefusedSayingWhy) {
    std::vector<uint8_t> bytes = desertRun().encode();
    GetParam().change(bytes);
    std::string why;
    EXPECT_FALSE(Replay::decode(bytes, why));
    EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Replays, ADamagedFile,
    ::testing::Values(Damage{"Empty", [](auto& b) { b.clear(); }, "it is not a replay"},
                      Damage{"NotAReplay", [](auto& b) { b[0] = '{'; }, "it is not a replay"},
                      Damage{"AFlippedByte", [](auto& b) { b[b.size() / 2] ^= 0x10; },
                             "it is damaged (its checksum does not match)"},
                      Damage{"CutShort", [](auto& b) { b.resize(b.size() - 20); },
                             "it is damaged (its checksum does not match)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sealed again after `change`, as a later game (or a crafted file) would write it.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes,
                              const std::function<void(std::vector<uint8_t>&)>& change) {
    bytes.resize(bytes.size() - 8);
    change(bytes);
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(h >> (8 * i)));
    return bytes;
}

struct Sealed {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* why;
};
class AWellSealedFile : public ::testing::TestWithParam<Sealed> {};

// The checksum is no licence: what it holds is checked too.
TEST_P(AWellSealedFile, IsRefusedForWhatItHolds) {
    std::string why;
    EXPECT_FALSE(Replay::decode(resealed(desertRun().encode(), GetParam().change), why));
    EXPECT_EQ(why, GetParam().why);
}

// Where the frame count sits: after the magic, format, version text, mode, level, vehicle,
// zone text and the hash spacing.
size_t frameCountAt(const std::vector<uint8_t>& b) {
    size_t at = 10;
    at += 2 + (b[at] | b[at + 1] << 8) + 4;
    at += 2 + (b[at] | b[at + 1] << 8) + 2;
    return at;
}

INSTANTIATE_TEST_SUITE_P(
    Replays, AWellSealedFile,
    ::testing::Values(Sealed{"AnotherFormat", [](auto& b) { b[8] = 9; },
                             "it has format 9, this game reads format 1"},
                      Sealed{"BillionsOfFrames",
                             [](auto& b) {
                                 const size_t at = frameCountAt(b);
                                 for (int i = 0; i < 4; ++i) b[at + i] = 0xff;
                             },
                             "it claims 4294967295 frames, more than any level's run"},
                      Sealed{"FewerFramesThanItsRecords",
                             [](auto& b) {
                                 const size_t at = frameCountAt(b);
                                 b[at] = 10;
                                 b[at + 1] = b[at + 2] = b[at + 3] = 0;
                             },
                             "its records do not add up"},
                      Sealed{"ATrailingByte", [](auto& b) { b.push_back(0); },
                             "its records do not add up"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, SavedAndLoadedIsTheSameRun) {
    const Replay& run = desertRun();
    const fs::path file = fs::temp_directory_path() / ("replay-test-" + std::to_string(getpid()));
    ASSERT_EQ(run.save(file), "");
    std::string why;
    const std::optional<Replay> back = Replay::load(file, why);
    fs::remove(file);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->frames, run.frames);
    EXPECT_EQ(back->hashes, run.hashes);
    EXPECT_EQ(back->finalHash, run.finalHash);
    EXPECT_EQ(back->zone, run.zone);
    EXPECT_EQ(back->vehicle, run.vehicle);
}

// The size of a recording per minute of play, and what recording costs a frame.
TEST(Replay, Measures) {
    const Replay& run = desertRun();
    const double minutes = static_cast<double>(run.frames.size()) / 60.0 / 60.0;
    const size_t bytes = run.encode().size();
    const double perMinute = static_cast<double>(bytes) / minutes;
    std::printf("replay: %zu frames, %zu bytes, %.0f bytes a minute of play\n", run.frames.size(),
                bytes, perMinute);
    EXPECT_LT(perMinute, 12 * 1024) << "a headless run is a few kilobytes a level";

    auto game = makeGame();
    ASSERT_EQ(game->openLevel(0, 2), "");
    auto* car =
        game::GameManager::Instance->LevelCar->getComponent<platform::vehicle::CarController>();
    game::ReplayRecorder recorder(*car);
    car->tape = nullptr;  // only the timed calls record
    constexpr int kFrames = 600;
    double spent = 0;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        recorder.onInputs(*car);
        spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                     .count();
        game->step();
    }
    std::printf("replay: recording costs %.3f us a frame\n", spent / kFrames);
    EXPECT_EQ(recorder.replay().frames.size(), static_cast<size_t>(kFrames));
}

struct LevelCase {
    int mode, level;
};
class ShippedReplay : public ::testing::TestWithParam<LevelCase> {};

fs::path shippedFile(const LevelCase& c) {
    return fs::path(DUNECREST_REPLAYS_DIR) /
           ("mode" + std::to_string(c.mode) + "-level" + std::to_string(c.level) + ".replay");
}

// A change that alters how a level plays fails here, naming the frames where the run left its
// recording. After a change meant to do that, renew the recordings:
// DUNECREST_RENEW_REPLAYS=1 test_app --gtest_filter='*ShippedReplay*'
TEST_P(ShippedReplay, PlaysAsRecorded) {
    const fs::path file = shippedFile(GetParam());
    if (std::getenv("DUNECREST_RENEW_REPLAYS")) {
        auto game = makeGame();
        const Replay run = recordAutopilotRun(*game, GetParam().mode, GetParam().level);
        ASSERT_EQ(run.outcome, Replay::Outcome::Won);
        ASSERT_EQ(run.save(file), "");
        return;
    }
    std::string why;
    const std::optional<Replay> replay = Replay::load(file, why);
    ASSERT_TRUE(replay) << file << ": " << why;
    EXPECT_EQ(play(*replay), "") << file;
}

std::vector<LevelCase> everyLevel() {
    std::vector<LevelCase> all;
    for (int mode = 0; mode < 2; ++mode)
        for (int level = 0; level < 20; ++level) all.push_back({mode, level});
    return all;
}
INSTANTIATE_TEST_SUITE_P(Levels, ShippedReplay, ::testing::ValuesIn(everyLevel()),
                         [](const auto& info) {
                             return "Mode" + std::to_string(info.param.mode) + "Level" +
                                    std::to_string(info.param.level);
                         });

}  // namespace
