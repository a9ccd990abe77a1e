#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunFile.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/vehicle/CarController.h"

namespace game {

// A level run as the inputs the car drove with each frame and that frame's time: the physics
// repeats bit for bit, so the inputs are the run. Hashes of the level's state every
// kHashEvery frames and at the end show where a replay leaves the recorded run.
struct Replay : RunIdentity {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr int kHashEvery = 60;
    // Far beyond any level's clock: a file that claims more is refused before it is expanded.
    static constexpr uint32_t kMaxFrames = 1'000'000;
    static constexpr uintmax_t kMaxFileBytes = 16u << 20;

    struct Frame {
        float dt = 0;                    // the frame's game time, seconds
        int8_t throttle = 0, steer = 0;  // -127..127 for -1..1
        uint8_t brake = 0;               // 0..255 for 0..1
        bool operator==(const Frame&) const = default;
    };
    enum class Outcome : uint8_t { Running, Won, Failed };

    std::vector<Frame> frames;
    std::vector<uint64_t> hashes;  // after frames kHashEvery, 2·kHashEvery, ...
    uint64_t finalHash = 0;
    Outcome outcome = Outcome::Running;

    std::vector<uint8_t> encode() const;
    // The replay in `bytes`, or why it is none (damaged, another format).
    static std::optional<Replay> decode(const std::vector<uint8_t>& bytes, std::string& why);

    std::string save(const std::filesystem::path& file) const;  // "" when written
    static std::optional<Replay> load(const std::filesystem::path& file, std::string& why);
};

// The running level's state that a replay must reproduce: the vehicle's pose and velocities,
// the clock, the reward and the coins picked, bit for bit.
uint64_t levelStateHash();

// Where the game keeps the last run of each level (empty: nowhere, the default).
void setReplayFolder(const std::filesystem::path& folder);
std::filesystem::path lastRunFile(int mode, int level);

// Records the run of the level that is running; the recorded inputs are rounded to what the
// file holds before the car drives with them, so the live run and its replay drive alike. It
// finishes on the first frame after the run has ended.
class ReplayRecorder : public platform::vehicle::InputTape {
public:
    explicit ReplayRecorder(platform::vehicle::CarController& car);
    ~ReplayRecorder() override;
    void onInputs(platform::vehicle::CarController& car) override;
    bool finished() const { return finished_; }
    const Replay& replay() const { return replay_; }

private:
    platform::Ref<platform::vehicle::CarController> car_;
    Replay replay_;
    bool finished_ = false;
};

// The level's recording of its run: it starts when the clock first runs and, once the run has
// ended, is kept as the level's last run, unless something other than the car's inputs held
// it meanwhile (a menu over it, the game away), which a replay cannot hold again.
class LastRunKeeper {
public:
    void update(bool clockRunning);
    // The run being recorded was held by `why`: it is not kept, and the log says so.
    void interrupted(const std::string& why);

private:
    std::unique_ptr<ReplayRecorder> recorder_;
    std::string interruption_;
    bool kept_ = false;
};

// What playing a replay found: empty `problem` when the run ended as recorded.
struct ReplayVerdict {
    std::string problem;
    int framesPlayed = 0;
};

// Opens the replay's level (refusing one of another version or whose level is not the one
// recorded), then runs its frames through `step` with each frame's time, the car driven by
// the recorded inputs. The first hash that differs names the frames where the run left the
// recording.
ReplayVerdict playReplay(platform::Runtime& runtime, const Replay& replay,
                         const std::function<void()>& openStep,
                         const std::function<void(float)>& step);

}  // namespace game
