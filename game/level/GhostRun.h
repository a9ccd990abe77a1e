#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "RunFile.h"
#include "platform/runtime/WheelPoses.h"

namespace game {

// Where a car stood after one fixed step: its body, and its wheels in the body's own axes.
struct GhostPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<platform::WheelPose, platform::WheelPoses::kWheels> wheels{};  // body-local
};

// A won run as the poses of its car at each fixed step from the moment its clock started, and
// the steps at which it passed each checkpoint: what the ghost of the level's best run draws,
// never simulated again. On disk the poses are quantised (a millimetre, 1/32767 of a quaternion
// component) and each number is written as its change from the step before.
struct GhostRun : RunIdentity {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr float kStep = 1.0f / 60.0f;  // seconds between two poses
    static constexpr uint32_t kMaxPoses = 60 * 60 * 30;
    static constexpr uintmax_t kMaxFileBytes = 64u << 20;

    glm::vec3 chassis{1.8f, 1.0f, 4.0f};  // the box its vehicle model is drawn round
    std::vector<GhostPose> poses;         // poses[i]: i steps after the clock started
    std::vector<uint32_t> checkpoints;    // the step each checkpoint was passed at, in order
    uint32_t finishStep = 0;              // the step the run was won at

    float time() const { return static_cast<float>(finishStep) * kStep; }
    float checkpointTime(size_t i) const { return static_cast<float>(checkpoints[i]) * kStep; }
    // The pose `seconds` after the clock started, between the two steps round it; the last
    // one after the run's end.
    GhostPose at(float seconds) const;

    std::vector<uint8_t> encode() const;
    static std::optional<GhostRun> decode(const std::vector<uint8_t>& bytes, std::string& why);
    std::string save(const std::filesystem::path& file) const;  // "" when written
    static std::optional<GhostRun> load(const std::filesystem::path& file, std::string& why);
};

// Where the best run of each level is kept: beside its last run (nowhere without a folder).
std::filesystem::path bestRunFile(int mode, int level);

// Takes a car's pose at each fixed step of a run from the frames it is shown in: a frame that
// ran several steps fills the ones between from the pose before, in a straight line.
class GhostRecorder {
public:
    // The run's pose `seconds` after its clock started.
    void sample(double seconds, const GhostPose& pose);
    // The step `seconds` falls in.
    static uint32_t stepAt(double seconds);
    const std::vector<GhostPose>& poses() const { return poses_; }
    std::vector<GhostPose> take() { return std::move(poses_); }

private:
    std::vector<GhostPose> poses_;
    GhostPose last_;
    double lastSeconds_ = 0;
};

// Between two poses, a fraction `t` of the way from `a` to `b`.
GhostPose blend(const GhostPose& a, const GhostPose& b, float t);

}  // namespace game
