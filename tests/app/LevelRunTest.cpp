// Whole level runs in the real game, headless: every level is won by the autopilot within its
// time with every vehicle, and a recorded drive ends in the same state every time it is replayed,
// the state pinned in recorded_drive.txt (the level state a replay checks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScratchGame.h"
#include "game/level/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Replay.h"
#include "game/state/Keys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

// Opens level `level` of `mode` and runs it to the end of the countdown.
void open(app::GameApp& game, int mode, int level) {
    ASSERT_EQ(game.openLevel(mode, level), "");
}
bool shown(app::GameApp& game, const char* path) {
    platform::SceneObject* o = game.runtime().find(path);
    return o && o->activeInHierarchy();
}

class LevelRun : public ::testing::Test {
protected:
    // A new player each time.
    static app::ScratchGame makeGame() { return app::ScratchGame("run", DUNECREST_DATA_DIR); }
};

struct LevelCase {
    int vehicle, mode, level;
};
class EveryLevel : public LevelRun, public ::testing::WithParamInterface<LevelCase> {};

// Every vehicle of the garage, bought and chosen, wins every level of both modes.
TEST_P(EveryLevel, IsWonByTheAutopilotWithinItsTime) {
    const LevelCase c = GetParam();
    auto game = makeGame();
    if (c.vehicle != 0) game::state::setOwned(c.vehicle);
    game::state::write(game::state::kCarId, c.vehicle);
    open(*game, c.mode, c.level);
    game::GameManager& gm = *game::GameManager::Instance;
    ASSERT_EQ(gm.LevelCar->getComponent<platform::render::MeshRenderer>()->model, c.vehicle)
        << "the level shows the chosen vehicle";
    const float allowed = gm.timer;
    const bool flagged = gm.LM->rateUs;
    ASSERT_EQ(game->autopilot(true), "");
    const char* winPanel =
        c.mode == 1 && c.level == gm.zoneCount(1) - 1 ? "PopupCanvas/WinEnd" : "PopupCanvas/Win";
    int frames = 0;
    bool asked = false;
    while (!shown(*game, winPanel) && !shown(*game, "PopupCanvas/Loose") && frames < 60 * 400) {
        if (shown(*game, "RatePopup")) {
            asked = true;
            EXPECT_EQ(game->click(*game->runtime().find("RatePopup/Panel/Later")), "");
        }
        game->step();
        ++frames;
    }
    EXPECT_EQ(asked, flagged)
        << "the rating prompt comes where a level asks for it, and only there";
    EXPECT_TRUE(shown(*game, winPanel))
        << "after " << frames / 60.0 << " s, " << gm.timer << " s left of " << allowed;
    EXPECT_FALSE(shown(*game, "PopupCanvas/Loose"));
    const auto* coins = game->runtime().find("MainCanvas/CoinsBar/Text");
    std::cout << "vehicle " << c.vehicle << " mode " << c.mode << " level " << c.level
              << ": won in " << allowed - gm.timer << " s of " << allowed << ", coins "
              << coins->getComponent<platform::ui::Text>()->text << "\n";
}

std::vector<LevelCase> allLevels() {
    std::vector<LevelCase> all;
    for (int vehicle = 0; vehicle < game::state::kVehicleCount; ++vehicle)
        for (int mode = 0; mode < 2; ++mode)
            for (int level = 0; level < 20; ++level) all.push_back({vehicle, mode, level});
    return all;
}
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(allLevels()),
                         [](const auto& info) {
                             return "Vehicle" + std::to_string(info.param.vehicle) + "Mode" +
                                    std::to_string(info.param.mode) + "Level" +
                                    std::to_string(info.param.level);
                         });

std::string hex(uint64_t h) {
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << h;
    return s.str();
}

constexpr int kDriveFrames = 720;
constexpr int kSampleEvery = 60;

// Keys held and let go at recorded frames, on the third desert level; the state hash after
// every second of it.
std::vector<uint64_t> replay(app::GameApp& game, int steerFrame) {
    open(game, 0, 2);
    struct Event {
        int frame;
        const char* key;
        bool down;
    };
    const std::vector<Event> recording = {{0, "up", true},       {steerFrame, "right", true},
                                          {150, "right", false}, {260, "left", true},
                                          {300, "left", false},  {600, "up", false}};
    std::vector<uint64_t> hashes;
    size_t next = 0;
    for (int f = 0; f < kDriveFrames; ++f) {
        while (next < recording.size() && recording[next].frame == f) {
            game.holdKey(recording[next].key, recording[next].down);
            ++next;
        }
        game.step();
        if ((f + 1) % kSampleEvery == 0) hashes.push_back(game::levelStateHash());
    }
    return hashes;
}

TEST_F(LevelRun, TheSameRecordedDriveEndsInTheSameState) {
    std::vector<uint64_t> first, second, other;
    {
        auto game = makeGame();
        first = replay(*game, 90);
    }
    {
        auto game = makeGame();
        second = replay(*game, 90);
    }
    {
        auto game = makeGame();
        other = replay(*game, 91);  // one frame later on the wheel
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first.back(), other.back()) << "the hash must see a different drive";
}

// Two runs of one build agree even when every build drifts the same way; the hashes pinned in
// recorded_drive.txt catch that. g++ and clang, optimised or not, give the same bits here, so
// the raw floats are hashed. A change meant to alter the drive (the level, the vehicle, the
// physics) renews the file: DUNECREST_RENEW_RECORDED_DRIVE=1 test_app --gtest_filter='*Pinned*'
TEST_F(LevelRun, TheRecordedDriveMatchesItsPinnedHashes) {
    const std::string path = std::string(DUNECREST_APP_TESTS_DIR) + "/recorded_drive.txt";
    std::vector<uint64_t> seen;
    {
        auto game = makeGame();
        seen = replay(*game, 90);
    }
    if (std::getenv("DUNECREST_RENEW_RECORDED_DRIVE")) {
        std::ofstream out(path);
        out << "# The state hash of the recorded drive in LevelRunTest.cpp at these frames.\n"
               "# Renewed by DUNECREST_RENEW_RECORDED_DRIVE=1 test_app --gtest_filter='*Pinned*'\n";
        for (size_t i = 0; i < seen.size(); ++i)
            out << (i + 1) * kSampleEvery << " " << hex(seen[i]) << "\n";
        ASSERT_TRUE(out.good()) << path << " could not be written";
        std::printf("renewed %s\n", path.c_str());
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path << " cannot be read";
    std::vector<std::pair<int, uint64_t>> pinned;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int frame = 0;
        uint64_t hash = 0;
        ASSERT_TRUE(fields >> frame >> std::hex >> hash) << path << ": \"" << line << "\"";
        pinned.emplace_back(frame, hash);
    }
    ASSERT_EQ(pinned.size(), seen.size()) << path << " pins another length of drive";
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(pinned[i].first, static_cast<int>(i + 1) * kSampleEvery) << path;
        ASSERT_EQ(hex(pinned[i].second), hex(seen[i]))
            << "the drive first leaves its pinned course by frame " << pinned[i].first
            << "; if that was meant, renew " << path;
    }
}

}  // namespace
