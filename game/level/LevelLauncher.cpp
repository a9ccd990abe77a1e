/*
 * Starts a chosen level from code and reports on the one running. openLevel stores the choice,
 * loads the scene and steps frames until the level's timer starts; levelOutcome and levelCount
 * then read the current GameManager and cope with there being none.
 */
#include "LevelLauncher.h"

#include "GameManager.h"
#include "game/presentation/Tutorial.h"
#include "game/state/Keys.h"
#include "platform/runtime/SceneManager.h"

namespace game {

namespace {

constexpr const char* kGameplayScene = "MainScene";
// Four seconds at 60 steps a second; a caller whose steps are shorter gets less game time.
constexpr int kCountdownFrames = 240;  // the countdown takes 3.5 s; four seconds is enough

}  // namespace

std::string openLevel(platform::Runtime& runtime, int mode, int level,
                      const std::function<void()>& step) {
    if (mode != 0 && mode != 1) return "the modes are 0 (desert) and 1 (snow)";
    if (level < 0) return "levels count from 0";
    // Both writes come before the load, so the choice is in place when the scene starts.
    state::write(state::kSelectedMode, mode);
    state::write(state::savedLevelKey(mode), level);
    if (!runtime.scenes().loadNow(kGameplayScene))
        return std::string(kGameplayScene) + " did not load (see the log)";
    for (int f = 0; f < kCountdownFrames; ++f) {
        step();
        // A new player's first desert level opens with the tutorial: skipped, as its button does.
        if (auto* tutorial = runtime.findObjectOfType<Tutorial>()) tutorial->skipTout();
        // Looked up anew after each step, so no pointer is held across frames.
        if (GameManager::Instance && GameManager::Instance->timerStart) return {};
    }
    return "the level's countdown did not end";
}

LevelOutcome levelOutcome() {
    const GameManager* gm = GameManager::Instance;
    if (!gm) return LevelOutcome::NoLevel;
    switch (gm->runEnd()) {
        case GameManager::RunEnd::Won:
            return LevelOutcome::Won;
        case GameManager::RunEnd::Failed:
            return LevelOutcome::Failed;
        case GameManager::RunEnd::None:
            break;
    }
    return LevelOutcome::Running;
}

int levelCount(int mode) {
    return GameManager::Instance ? GameManager::Instance->zoneCount(mode) : 0;
}

}  // namespace game
