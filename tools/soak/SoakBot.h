#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "SceneRules.h"
#include "app/ScratchGame.h"
#include "platform/runtime/Ref.h"

namespace platform {
class SceneObject;
}

namespace soak {

// A player who never tires: plays the real game, headless, from start-up through every scene,
// pressing what a player could press and driving the levels, and checks the game after every
// action. The same seed plays the same game.
class SoakBot {
public:
    struct Settings {
        uint64_t seed = 1;
        bool debugKeys = false;  // the developer shortcuts are part of what gets pressed
    };

    SoakBot(app::ScratchGame& game, Settings settings);

    // The ad network this player meets, as --ads settings drawn from the seed.
    static std::vector<std::string> adNetworkFor(uint64_t seed);

    // Plays until `frames` frames have run in all or a check fails; false on a failure, with
    // what went wrong in failure().
    bool play(uint64_t frames);

    const std::string& failure() const { return failure_; }
    // Every action so far, one a line, in automation-script words where there are some.
    const std::vector<std::string>& actions() const { return actions_; }
    uint64_t frames() const { return frames_; }
    // What was played: time per scene, levels won and lost, ads, buttons pressed.
    std::string summary() const;

private:
    enum class Driving { Autopilot, Keys, Idle };
    // What a stored key may hold: its kind, and the range of a value the game can reach.
    struct KeyRule {
        std::string_view key;
        bool isFloat = false;
        double min = 0, max = 1e9;
    };
    std::vector<KeyRule> keyRules() const;

    void start();
    void loadStartScene();
    size_t playedZoneComponents();
    size_t adOverlayParts();
    // The name of a survivor of scene loads that stands there twice, or empty.
    std::string survivorMadeTwice();
    void act();
    void actInLevel(const std::vector<platform::SceneObject*>& pressable);
    // The intro on foot: walk, now and then jump or sprint, and the buttons a player reads.
    void actOnFoot(const std::vector<platform::SceneObject*>& pressable);
    void press(platform::SceneObject& target);
    void tapKey(std::string_view key);
    void holdKey(std::string_view key, bool down);
    void releaseDrivingKeys();
    void minimise();
    void relaunch();
    void wait(int frames);
    void step();
    void sceneStarted();
    void note(std::string action);

    // Watching the level being played: a new run picks how it is driven.
    void followLevel();
    // A full-screen ad or the consent dialog is up.
    bool overlayUp() const;
    std::vector<platform::SceneObject*> pressable() const;

    bool check();
    bool checkLog();
    bool checkStore();
    bool checkStuck(bool canPress);
    bool fail(std::string why);

    // Random choices, all from the one seeded engine.
    bool chance(double p);
    int between(int lo, int hi);
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(between(0, static_cast<int>(from.size()) - 1))];
    }

    app::ScratchGame& game_;
    Settings settings_;
    int levels_[2];  // desert, snow
    std::vector<KeyRule> keyRules_;
    std::mt19937_64 rng_;
    uint64_t frames_ = 0;
    std::string failure_;
    std::vector<std::string> actions_;
    // Log lines of the current launch already looked at, and fragments of warning or error
    // lines the current action may write.
    size_t linesSeen_ = 0;
    std::vector<std::string> expected_;

    // The level being played, and how.
    platform::Ref<platform::SceneObject> level_;
    Driving driving_ = Driving::Autopilot;
    bool steered_ = false;  // the countdown has ended and the way of driving is applied
    std::vector<std::string> held_;

    // When something last could be pressed, or the scene changed.
    uint64_t lastPressable_ = 0;
    std::string lastScene_;

    // Each scene load, and what lives when it starts: survivors of loads and components.
    platform::Ref<platform::SceneObject> sceneRoot_;
    struct Growth {
        size_t first = 0, last = 0, max = 0;
        size_t settled = 0;  // the most in the first loads
        int loads = 0;
    };
    std::map<std::string, Growth> survivors_, components_;
    bool atLaunch_ = false;  // the next scene to start is the first of a launch

    // The summary.
    std::map<std::string, uint64_t> sceneFrames_;
    std::map<std::string, int> pressed_;
    int launches_ = 1, levelsStarted_ = 0, levelsWon_ = 0, levelsLost_ = 0, ads_ = 0;
    bool winShown_ = false, lossShown_ = false, adShown_ = false;
};

}  // namespace soak
