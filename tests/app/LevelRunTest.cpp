// Whole level runs in the real game, headless: every level is won by the autopilot within its
// time with every vehicle, and a recorded drive ends in the same state every time it is replayed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ScratchGame.h"
#include "game/level/CarTriger.h"
#include "game/level/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/state/Keys.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

    // Opens level `level` of `mode` and runs it to the end of the countdown.
void open(app::GameApp& game, int mode, int level) { ASSERT_EQ(game.openLevel(mode, level), ""); }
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
    EXPECT_EQ(asked, flagged) << "the rating prompt comes where a level asks for it, and only there";
    EXPECT_TRUE(shown(*game, winPanel)) << "after " << frames / 60.0 << " s, " << gm.timer
                                        << " s left of " << allowed;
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

// The vehicle's state, the clock and the counters, bit for bit.
uint64_t stateHash(app::GameApp& game) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    game::GameManager& gm = *game::GameManager::Instance;
    const auto& t = gm.LevelCar->transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    const glm::vec3 v = gm.LevelCar->getComponent<platform::physics::Rigidbody>()->velocity();
    mix(&p, sizeof p);
    mix(&q, sizeof q);
    mix(&v, sizeof v);
    mix(&gm.timer, sizeof gm.timer);
    mix(&gm.levelReward, sizeof gm.levelReward);
    const int count = gm.LevelCar->getComponent<game::CarTriger>()->count;
    mix(&count, sizeof count);
    const uint64_t frame = game.runtime().time().frameCount();
    mix(&frame, sizeof frame);
    return h;
}

// Keys held and let go at recorded frames, on the third desert level.
uint64_t replay(app::GameApp& game, int steerFrame) {
    open(game, 0, 2);
    struct Event {
        int frame;
        const char* key;
        bool down;
    };
    const std::vector<Event> recording = {{0, "up", true},     {steerFrame, "right", true},
                                          {150, "right", false}, {260, "left", true},
                                          {300, "left", false},  {600, "up", false}};
    size_t next = 0;
    for (int f = 0; f < 720; ++f) {
        while (next < recording.size() && recording[next].frame == f) {
            game.holdKey(recording[next].key, recording[next].down);
            ++next;
        }
        game.step();
    }
    return stateHash(game);
}

TEST_F(LevelRun, TheSameRecordedDriveEndsInTheSameState) {
    uint64_t first = 0, second = 0, other = 0;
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
    EXPECT_NE(first, other) << "the hash must see a different drive";
}

}  // namespace
