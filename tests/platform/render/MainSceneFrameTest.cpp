// The gameplay scene of the real game drawn by the GL renderer at 1280x720: what a frame costs
// on this machine while driving, and screenshots of both modes to look at.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "app/ScratchGame.h"
#include "game/level/GameManager.h"
#include "platform/render/NullRenderer.h"

namespace {

namespace fs = std::filesystem;

fs::path shotDir() {
    const char* dir = std::getenv("DUNECREST_SHOT_DIR");
    fs::path p = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "dunecrest-shots";
    fs::create_directories(p);
    return p;
}

class MainSceneFrame : public rendertest::GlFixture, public ::testing::WithParamInterface<int> {
protected:
    // The game's own window size, so frames go straight into the window as they do in play.
    glm::ivec2 windowSize() const override { return kSize; }
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        scratch = std::make_unique<app::ScratchGame>("render", DUNECREST_DATA_DIR);
        game = &**scratch;
        renderer->setGroundProbe(game->groundProbe());  // shadows on the ground, as in play
    }
    void TearDown() override {
        scratch.reset();
        GlFixture::TearDown();
    }

    // One game frame and one drawn frame; returns the draw's wall time in ms, GPU work included.
    double stepAndDraw() {
        game->step();
        const auto t0 = std::chrono::steady_clock::now();
        renderer->draw(game->runtime(), kSize);
        const auto t1 = std::chrono::steady_clock::now();
        glFinish();
        const auto t2 = std::chrono::steady_clock::now();
        submitMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The scene walk alone, as the headless renderer does it.
        platform::render::NullRenderer null;
        const auto w0 = std::chrono::steady_clock::now();
        null.draw(game->runtime(), kSize);
        walkMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0)
                .count());
        return std::chrono::duration<double, std::milli>(t2 - t0).count();
    }
    std::string shoot(const std::string& name) {
        const fs::path file = shotDir() / (name + ".png");
        EXPECT_EQ(renderer->screenshot(file), "");
        std::cout << "screenshot: " << file.string() << "\n";
        return file.string();
    }

    static constexpr glm::ivec2 kSize{1280, 720};
    std::unique_ptr<app::ScratchGame> scratch;
    app::GameApp* game = nullptr;
    std::vector<double> submitMs;  // the CPU side of each draw, before the GPU work is waited for
    std::vector<double> walkMs;    // gathering the frame from the scene
};

TEST_P(MainSceneFrame, DrawsTheCountdownAndTheDriveWithinBudget) {
    const int mode = GetParam();
    const std::string tag = "mainscene_mode" + std::to_string(mode) + "_level0";
    game->storeSet("selected_Mode", mode);
    game->storeSet(mode == 0 ? "SavedLevel_M1" : "SavedLevel_M2", 0);
    // The first desert level's tutorial would hold the countdown.
    game->storeSet("TutorialDone", 1);
    ASSERT_TRUE(game->runtime().scenes().loadNow("MainScene"));
    for (int f = 0; f < 100; ++f) stepAndDraw();
    shoot(tag + "_countdown");
    for (int f = 0;
         f < 400 && !(game::GameManager::Instance && game::GameManager::Instance->timerStart); ++f)
        stepAndDraw();
    ASSERT_TRUE(game::GameManager::Instance && game::GameManager::Instance->timerStart);
    ASSERT_EQ(game->autopilot(true), "");

    std::vector<double> ms;
    submitMs.clear();
    walkMs.clear();
    uint64_t maxCalls = 0, maxTriangles = 0;
    for (int f = 0; f < 360; ++f) {
        ms.push_back(stepAndDraw());
        maxCalls = std::max<uint64_t>(maxCalls, renderer->lastFrame().drawCalls);
        maxTriangles = std::max<uint64_t>(maxTriangles, renderer->lastFrame().triangles);
        if (f == 180) shoot(tag + "_driving");
    }
    const auto last = renderer->lastFrame();
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], p95 = ms[ms.size() * 95 / 100], worst = ms.back();
    std::sort(submitMs.begin(), submitMs.end());
    std::sort(walkMs.begin(), walkMs.end());
    std::cout << tag << " on " << renderer->driverName() << ": frame median " << median
              << " ms, p95 " << p95 << " ms, worst " << worst << " ms; draw calls "
              << last.drawCalls << " (max " << maxCalls << "), triangles " << last.triangles
              << " (max " << maxTriangles << "); CPU side median " << submitMs[submitMs.size() / 2]
              << " ms, of which the scene walk " << walkMs[walkMs.size() / 2] << " ms\n";
    RecordProperty("median_ms", std::to_string(median));

    // On to the finish line: the celebration is drawn once the finish effect shows.
    auto celebrating = [&] {
        const platform::SceneObject* o = game->runtime().find("LevelEnd/FinishParticles");
        return o && o->activeInHierarchy();
    };
    for (int f = 0; f < 60 * 150 && !celebrating(); ++f) game->step();
    if (celebrating()) {
        for (int f = 0; f < 30; ++f) stepAndDraw();
        shoot(tag + "_finish");
    }
    EXPECT_GT(last.drawCalls, 20u) << "terrain, track, car, coins, gates and the interface";
#ifdef NDEBUG
    // Only a runaway frame fails: software GL on two busy cores takes about 60 ms here, so the
    // figures above, not this bound, are the measure.
    EXPECT_LT(median, 500.0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Modes, MainSceneFrame, ::testing::Values(0, 1),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
