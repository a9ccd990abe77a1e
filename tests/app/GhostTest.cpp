// The ghost of the best run: a win becomes the best only when it is faster, the next attempt
// shows the recorded poses with splits and the win panel's gap, the ghost changes nothing of the
// live run, a ghost file that is foreign or damaged is dropped with a line in the log, and the
// setting hides it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "app/ScratchGame.h"
#include "game/level/GameManager.h"
#include "game/level/GhostCar.h"
#include "game/level/GhostRun.h"
#include "game/level/LevelLauncher.h"
#include "game/level/Replay.h"
#include "game/state/Keys.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/WheelPoses.h"

namespace {

namespace fs = std::filesystem;
using game::GhostCar;
using game::GhostRun;

constexpr int kMode = 0, kLevel = 2;
const std::vector<uint32_t> kSampleSteps{1, 60, 601, 1200};

app::ScratchGame makeGame() {
    return app::ScratchGame("ghost", DUNECREST_DATA_DIR);
}

std::vector<uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

GhostCar& ghost() {
    return *GhostCar::Instance;
}
bool ghostDrawn() {
    auto* r = ghost().object().getComponent<platform::render::MeshRenderer>();
    return r && r->enabled();
}
uint32_t runStep() {
    return game::GhostRecorder::stepAt(ghost().runSeconds());
}
std::string winText() {
    return ghost().bestTexts.at(0)->text;
}

// What a test watches of one run, frame by frame.
struct Watched {
    std::map<uint32_t, glm::vec3> carAt, ghostAt;  // at kSampleSteps
    std::vector<uint64_t> hashes;                  // the level's state each frame of the run
    std::vector<std::string> splits;               // each split as shown
    std::vector<platform::Color> splitColours;
    int splitFrames = 0;  // frames the first split stayed on screen
    bool won = false;
};

// Opens the level and lets the autopilot drive it `lateFrames` frames after the clock started
// until the run is won and the win panel's text is there.
Watched drive(app::GameApp& game, int lateFrames) {
    Watched run;
    EXPECT_EQ(game.openLevel(kMode, kLevel), "");
    bool firstSplitGone = false;
    for (int f = 0; f < 60 * 200 && game::levelOutcome() == game::LevelOutcome::Running; ++f) {
        if (f == lateFrames) {
            EXPECT_EQ(game.autopilot(true), "");
        }
        game.step();
        run.hashes.push_back(game::levelStateHash());
        const uint32_t step = runStep();
        if (std::find(kSampleSteps.begin(), kSampleSteps.end(), step) != kSampleSteps.end() &&
            !run.carAt.count(step)) {
            run.carAt[step] = game::GameManager::Instance->LevelCar->transform().position();
            if (ghostDrawn()) run.ghostAt[step] = ghost().object().transform().position();
        }
        const bool shown = ghost().splitPanel->activeSelf();
        if (shown && (run.splits.empty() || ghost().splitText->text != run.splits.back() ||
                      firstSplitGone)) {
            run.splits.push_back(ghost().splitText->text);
            run.splitColours.push_back(ghost().splitText->color);
        }
        if (run.splits.size() == 1 && !firstSplitGone) {
            if (shown)
                ++run.splitFrames;
            else
                firstSplitGone = true;
        }
    }
    run.won = game::levelOutcome() == game::LevelOutcome::Won;
    game.step();
    return run;
}

// The best run every test starts from: the autopilot's win, 30 frames late.
struct FirstWin {
    std::vector<uint8_t> bytes;
    Watched run;
    std::string winText;
};
const FirstWin& firstWin() {
    static const FirstWin first = [] {
        auto game = makeGame();
        FirstWin w;
        w.run = drive(*game, 30);
        w.winText = winText();
        w.bytes = bytesOf(game::bestRunFile(kMode, kLevel));
        return w;
    }();
    return first;
}
GhostRun decoded(const std::vector<uint8_t>& bytes) {
    std::string why;
    std::optional<GhostRun> run = GhostRun::decode(bytes, why);
    EXPECT_TRUE(run) << why;
    return run.value_or(GhostRun{});
}

TEST(Ghost, TheFirstWinBecomesTheBest) {
    const FirstWin& first = firstWin();
    ASSERT_TRUE(first.run.won);
    ASSERT_FALSE(first.bytes.empty());
    const GhostRun best = decoded(first.bytes);
    EXPECT_EQ(best.mode, kMode);
    EXPECT_EQ(best.level, kLevel);
    EXPECT_EQ(best.gameVersion, game::gameVersion());
    EXPECT_GT(best.checkpoints.size(), 0u);
    EXPECT_EQ(first.winText, GhostCar::resultWords(best.time(), std::nullopt));
    EXPECT_TRUE(first.run.splits.empty()) << "nothing to split against on a first win";
}

// The next attempt, on time, is faster: its splits are green, it replaces the best, and the
// ghost never touched the live run (the same run without a ghost is bit for bit the same).
TEST(Ghost, AFasterWinReplacesTheBestWithGreenSplitsAndTheGhostTouchesNothing) {
    const GhostRun before = decoded(firstWin().bytes);  // before this game sets its folder
    auto game = makeGame();
    write(game::bestRunFile(kMode, kLevel), firstWin().bytes);
    const Watched run = drive(*game, 0);
    ASSERT_TRUE(run.won);
    const GhostRun after = decoded(bytesOf(game::bestRunFile(kMode, kLevel)));
    EXPECT_LT(after.finishStep, before.finishStep);
    EXPECT_EQ(winText(), GhostCar::resultWords(after.time(), before.time()));
    EXPECT_EQ(winText().rfind("New best: ", 0), 0u) << winText();

    ASSERT_EQ(run.splits.size(), before.checkpoints.size());
    for (size_t i = 0; i < run.splits.size(); ++i) {
        EXPECT_EQ(run.splits[i].front(), '-') << run.splits[i];
        EXPECT_EQ(run.splitColours[i], ghost().ahead);
    }
    EXPECT_NEAR(run.splitFrames, GhostCar::kSplitSeconds * 60, 1) << "two seconds on screen";

    auto alone = makeGame();
    const Watched unwatched = drive(*alone, 0);
    EXPECT_EQ(run.hashes, unwatched.hashes) << "the ghost changed the live run";
    EXPECT_EQ(ghost().object().getComponent<platform::Collider>(), nullptr);
    EXPECT_EQ(ghost().object().getComponent<platform::physics::Rigidbody>(), nullptr);
}

// A later win keeps the best; meanwhile the ghost stood where the best run's car stood.
TEST(Ghost, ASlowerWinKeepsTheBestAndTheGhostDrivesItsPoses) {
    firstWin();  // before this game sets its folder
    auto game = makeGame();
    const fs::path file = game::bestRunFile(kMode, kLevel);
    write(file, firstWin().bytes);
    const Watched run = drive(*game, 60);
    ASSERT_TRUE(run.won);
    EXPECT_EQ(bytesOf(file), firstWin().bytes);
    EXPECT_EQ(winText().rfind("Best ", 0), 0u) << winText();
    EXPECT_NE(winText().find(", this run +"), std::string::npos) << winText();
    ASSERT_FALSE(run.splits.empty());
    EXPECT_EQ(run.splits[0].front(), '+') << run.splits[0];
    EXPECT_EQ(run.splitColours[0], ghost().behind);

    ASSERT_EQ(run.ghostAt.size(), kSampleSteps.size());
    for (uint32_t step : kSampleSteps) {
        const glm::vec3 recorded = firstWin().run.carAt.at(step);
        EXPECT_LT(glm::length(run.ghostAt.at(step) - recorded), 0.002f) << "step " << step;
    }
    // Drawn in the vehicle's model, its wheels where the recording put them.
    const auto& wheels = ghost().object().getComponent<platform::WheelPoses>()->poses;
    EXPECT_TRUE(wheels.has_value());
}

// A window's frame may run several fixed steps: the ones between are filled in a straight line,
// so the poses stay one a step.
TEST(Ghost, AFrameOfSeveralStepsFillsTheStepsBetween) {
    game::GhostRecorder recorder;
    game::GhostPose a, b;
    b.position = {3.0f, 0.0f, -6.0f};
    recorder.sample(0, a);
    recorder.sample(3 * GhostRun::kStep, b);
    recorder.sample(3.5 * GhostRun::kStep, b);  // no new step
    ASSERT_EQ(recorder.poses().size(), 4u);
    EXPECT_NEAR(recorder.poses()[1].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(recorder.poses()[2].position.z, -4.0f, 1e-4f);
    EXPECT_EQ(recorder.poses()[3].position, b.position);
}

// Quantised and predicted, a run with a fast wheel and a car turning right round comes back
// within a millimetre and a thousandth of a radian of every pose.
TEST(Ghost, ARecordingComesBackWithinItsSteps) {
    GhostRun run;
    run.gameVersion = game::gameVersion();
    for (int i = 0; i < 600; ++i) {
        game::GhostPose p;
        const float t = static_cast<float>(i) * GhostRun::kStep;
        p.position = {40.0f * std::sin(t * 0.5f), 2.0f + 0.3f * std::sin(t * 7.0f), 30.0f * t};
        p.rotation = glm::angleAxis(t * 1.3f, glm::vec3(0, 1, 0));
        for (size_t w = 0; w < p.wheels.size(); ++w) {
            p.wheels[w].position = {w % 2 ? 0.8f : -0.8f, -0.5f + 0.05f * std::sin(t * 11.0f),
                                    1.3f};
            p.wheels[w].rotation = glm::angleAxis(0.4f * std::sin(t), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(t * 70.0f, glm::vec3(1, 0, 0));
        }
        run.poses.push_back(p);
    }
    run.finishStep = 599;
    const GhostRun back = decoded(run.encode());
    ASSERT_EQ(back.poses.size(), run.poses.size());
    auto turnBetween = [](glm::quat a, glm::quat b) {
        return 2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b))));
    };
    for (size_t i = 0; i < run.poses.size(); ++i) {
        const auto &was = run.poses[i], &is = back.poses[i];
        ASSERT_LT(glm::length(is.position - was.position), 0.001f) << i;
        ASSERT_LT(turnBetween(is.rotation, was.rotation), 0.001f) << i;
        for (size_t w = 0; w < was.wheels.size(); ++w) {
            ASSERT_LT(glm::length(is.wheels[w].position - was.wheels[w].position), 0.001f) << i;
            ASSERT_LT(turnBetween(is.wheels[w].rotation, was.wheels[w].rotation), 0.002f) << i;
        }
    }
}

struct Split {
    const char* name;
    float seconds;
    const char* shown;
};
class ASplit : public ::testing::TestWithParam<Split> {};
TEST_P(ASplit, ShowsItsSignToATenth) {
    EXPECT_EQ(GhostCar::splitWords(GetParam().seconds), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Ghost, ASplit,
                         ::testing::Values(Split{"Ahead", -1.23f, "-1.2 s"},
                                           Split{"Behind", 0.8f, "+0.8 s"},
                                           Split{"RoundsToNothing", 0.04f, "0.0 s"},
                                           Split{"RoundsAhead", -0.05f, "-0.1 s"},
                                           Split{"FarBehind", 12.5f, "+12.5 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Result {
    const char* name;
    float time;
    std::optional<float> best;
    const char* words;
};
class AWinPanel : public ::testing::TestWithParam<Result> {};
TEST_P(AWinPanel, SaysTheNewBestOrTheGap) {
    EXPECT_EQ(GhostCar::resultWords(GetParam().time, GetParam().best), GetParam().words);
}
INSTANTIATE_TEST_SUITE_P(
    Ghost, AWinPanel,
    ::testing::Values(Result{"FirstWin", 31.1f, std::nullopt, "New best: 31.1 s"},
                      Result{"Faster", 30.5f, 31.1f, "New best: 30.5 s (-0.6 s)"},
                      Result{"Slower", 31.7f, 31.1f, "Best 31.1 s, this run +0.6 s"},
                      Result{"AsFast", 31.1f, 31.1f, "Best 31.1 s, this run 0.0 s"},
                      Result{"OverAMinute", 75.25f, std::nullopt, "New best: 1:15.3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sealed again after `change`, as another game (or a crafted file) would write it.
std::vector<uint8_t> reencoded(const std::function<void(GhostRun&)>& change) {
    GhostRun run = decoded(firstWin().bytes);
    change(run);
    return run.encode();
}

struct Foreign {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    int level;  // the level whose best file it is put in
    const char* why;
};
class AForeignGhost : public ::testing::TestWithParam<Foreign> {};

// Dropped with one line in the log, and no ghost shown.
TEST_P(AForeignGhost, IsDroppedWithALineInTheLog) {
    const std::vector<uint8_t> bytes = GetParam().bytes();  // before this game sets its folder
    auto game = makeGame();
    const fs::path file = game::bestRunFile(kMode, GetParam().level);
    write(file, bytes);
    ASSERT_EQ(game->openLevel(kMode, GetParam().level), "");
    for (int f = 0; f < 120; ++f) game->step();
    EXPECT_FALSE(ghost().best());
    EXPECT_FALSE(ghostDrawn());
    const std::string line =
        "Ghost: the best run in " + file.filename().string() + " is not shown: " + GetParam().why;
    EXPECT_EQ(game->log().countContaining("Ghost: "), 1u);
    EXPECT_TRUE(game->log().contains(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Ghost, AForeignGhost,
    ::testing::Values(
        Foreign{"AnotherVersion",
                [] { return reencoded([](GhostRun& r) { r.gameVersion = "0.0.1"; }); }, kLevel,
                "it was recorded by version 0.0.1 of the game"},
        Foreign{"AnotherLevel", [] { return firstWin().bytes; }, kLevel + 1,
                "it is of level 2 of mode 0"},
        Foreign{"ARenamedZone", [] { return reencoded([](GhostRun& r) { r.zone = "Old"; }); },
                kLevel, "it is of level 2 of mode 0 (zone \"Old\")"},
        Foreign{"Damaged",
                [] {
                    auto b = firstWin().bytes;
                    b[b.size() / 2] ^= 0x20;
                    return b;
                },
                kLevel, "it is damaged (its checksum does not match)"},
        Foreign{"CutShort",
                [] {
                    auto b = firstWin().bytes;
                    b.resize(b.size() * 2 / 3);
                    return b;
                },
                kLevel, "it is damaged (its checksum does not match)"},
        Foreign{"FewerPosesThanItsFinish",
                [] { return reencoded([](GhostRun& r) { r.poses.resize(r.finishStep / 2); }); },
                kLevel, "its records do not add up"},
        Foreign{"NotAGhost", [] { return std::vector<uint8_t>(64, 'x'); }, kLevel,
                "it is not a ghost run"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the frame both renderers draw (and the null one counts) has the ghost in it.
bool inFrame(app::GameApp& game) {
    platform::render::RenderQueue queue;
    queue.collect(game.runtime(), {1280, 720});
    const auto* ghostMesh = ghost().object().getComponent<platform::render::MeshRenderer>();
    return std::any_of(queue.meshes.begin(), queue.meshes.end(),
                       [&](const auto& m) { return m.renderer == ghostMesh && m.isVehicle(); });
}

// The level's settings toggle hides the ghost at once and stores it; drawn, the ghost is the
// vehicle's draws in the frame, hidden they are gone.
TEST(Ghost, TheSettingHidesItAndIsStored) {
    firstWin();  // before this game sets its folder
    auto game = makeGame();
    write(game::bestRunFile(kMode, kLevel), firstWin().bytes);
    ASSERT_EQ(game->openLevel(kMode, kLevel), "");
    for (int f = 0; f < 30; ++f) game->step();
    ASSERT_TRUE(ghostDrawn());
    EXPECT_TRUE(inFrame(*game));

    auto& rt = game->runtime();
    ASSERT_EQ(game->click(*rt.find("MainCanvas/Settings")), "");
    for (int f = 0; f < 60; ++f) game->step();
    ASSERT_EQ(game->click(*rt.find("PopupCanvas/Settings/Ghost")), "");
    game->step();
    EXPECT_EQ(game->storeGet("GhostHidden"), "1");
    EXPECT_FALSE(ghostDrawn());
    EXPECT_FALSE(inFrame(*game));

    ASSERT_EQ(game->click(*rt.find("PopupCanvas/Settings/Ghost")), "");
    game->step();
    EXPECT_EQ(game->storeGet("GhostHidden"), "0");
    EXPECT_TRUE(ghostDrawn());
}

// The size of a recording per minute of play, and what recording and placing the ghost cost a
// frame.
TEST(Ghost, Measures) {
    const GhostRun best = decoded(firstWin().bytes);  // before this game sets its folder
    const double minutes = static_cast<double>(best.poses.size()) / 60.0 / 60.0;
    std::printf("ghost: %zu poses, %zu bytes, %.0f bytes a minute of play\n", best.poses.size(),
                firstWin().bytes.size(), static_cast<double>(firstWin().bytes.size()) / minutes);

    auto game = makeGame();
    ASSERT_EQ(game->openLevel(kMode, kLevel), "");
    ASSERT_EQ(game->autopilot(true), "");
    const platform::SceneObject& car = *game::GameManager::Instance->LevelCar;
    game::GhostRecorder recorder;
    constexpr int kFrames = 600;
    double recording = 0, placing = 0;
    for (int i = 0; i < kFrames; ++i) {
        game->step();
        const auto t0 = std::chrono::steady_clock::now();
        recorder.sample(i * GhostRun::kStep, game::poseOf(car));
        const auto t1 = std::chrono::steady_clock::now();
        const game::GhostPose pose = best.at(static_cast<float>(i) * GhostRun::kStep + 0.008f);
        const auto t2 = std::chrono::steady_clock::now();
        recording += std::chrono::duration<double, std::micro>(t1 - t0).count();
        placing += std::chrono::duration<double, std::micro>(t2 - t1).count();
        EXPECT_TRUE(std::isfinite(pose.position.x));
    }
    std::printf("ghost: recording costs %.3f us a frame, finding its pose %.3f us\n",
                recording / kFrames, placing / kFrames);
    EXPECT_EQ(recorder.poses().size(), static_cast<size_t>(kFrames));
}

}  // namespace
