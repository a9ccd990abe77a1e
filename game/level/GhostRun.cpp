#include "GhostRun.h"

#include <algorithm>
#include <cmath>

#include "Replay.h"

namespace game {

namespace {

constexpr char kMagic[8] = {'D', 'C', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr float kMillimetres = 1000.0f;
constexpr float kQuatUnits = 32767.0f;
// Each pose as whole numbers: the body's position and rotation, then each wheel's.
constexpr size_t kChannels = 7 + 7 * platform::WheelPoses::kWheels;
using Channels = std::array<int32_t, kChannels>;

int32_t toUnits(float v, float scale) {
    return static_cast<int32_t>(std::lround(std::clamp(v * scale, -2.0e9f, 2.0e9f)));
}

void putPlace(int32_t* out, glm::vec3 p, glm::quat q) {
    for (int i = 0; i < 3; ++i) out[i] = toUnits(p[i], kMillimetres);
    // q and -q are one turn: the half with w >= 0 keeps steps between poses small.
    if (q.w < 0) q = -q;
    out[3] = toUnits(q.w, kQuatUnits);
    out[4] = toUnits(q.x, kQuatUnits);
    out[5] = toUnits(q.y, kQuatUnits);
    out[6] = toUnits(q.z, kQuatUnits);
}

bool getPlace(const int32_t* in, glm::vec3& p, glm::quat& q) {
    for (int i = 0; i < 3; ++i) p[i] = static_cast<float>(in[i]) / kMillimetres;
    q = glm::quat(static_cast<float>(in[3]), static_cast<float>(in[4]), static_cast<float>(in[5]),
                  static_cast<float>(in[6]));
    const float length = glm::length(q);
    if (!(length > kQuatUnits * 0.5f) || !(length < kQuatUnits * 1.5f)) return false;
    q /= length;
    return true;
}

Channels toChannels(const GhostPose& pose) {
    Channels c{};
    putPlace(c.data(), pose.position, pose.rotation);
    for (size_t w = 0; w < pose.wheels.size(); ++w)
        putPlace(c.data() + 7 + 7 * w, pose.wheels[w].position, pose.wheels[w].rotation);
    return c;
}

bool fromChannels(const Channels& c, GhostPose& pose) {
    bool ok = getPlace(c.data(), pose.position, pose.rotation);
    for (size_t w = 0; w < pose.wheels.size(); ++w)
        ok = ok && getPlace(c.data() + 7 + 7 * w, pose.wheels[w].position, pose.wheels[w].rotation);
    return ok;
}

// Each number is written as its change from the step before; the first against nothing.
int64_t predicted(const Channels* before, size_t i) {
    return before ? (*before)[i] : 0;
}

}  // namespace

GhostPose blend(const GhostPose& a, const GhostPose& b, float t) {
    GhostPose out;
    out.position = glm::mix(a.position, b.position, t);
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    for (size_t w = 0; w < out.wheels.size(); ++w) {
        out.wheels[w].position = glm::mix(a.wheels[w].position, b.wheels[w].position, t);
        out.wheels[w].rotation = glm::slerp(a.wheels[w].rotation, b.wheels[w].rotation, t);
    }
    return out;
}

GhostPose GhostRun::at(float seconds) const {
    if (poses.empty()) return {};
    const float steps = std::max(seconds, 0.0f) / kStep;
    const auto i = static_cast<size_t>(steps);
    if (i + 1 >= poses.size()) return poses.back();
    return blend(poses[i], poses[i + 1], steps - static_cast<float>(i));
}

std::vector<uint8_t> GhostRun::encode() const {
    RunWriter w(kMagic, kFormatVersion, *this);
    w.put(chassis.x);
    w.put(chassis.y);
    w.put(chassis.z);
    w.put(finishStep);
    w.put(static_cast<uint32_t>(checkpoints.size()));
    for (uint32_t c : checkpoints) w.put(c);
    w.put(static_cast<uint32_t>(poses.size()));
    Channels before{};
    for (size_t p = 0; p < poses.size(); ++p) {
        const Channels now = toChannels(poses[p]);
        for (size_t i = 0; i < kChannels; ++i)
            w.varint(int64_t{now[i]} - predicted(p ? &before : nullptr, i));
        before = now;
    }
    return std::move(w).sealed();
}

std::optional<GhostRun> GhostRun::decode(const std::vector<uint8_t>& bytes, std::string& why) {
    GhostRun out;
    std::optional<RunReader> reader =
        RunReader::open(bytes, kMagic, "ghost run", kFormatVersion, out, why);
    if (!reader) return std::nullopt;
    RunReader& r = *reader;
    uint32_t checkpointCount = 0, poseCount = 0;
    bool ok = r.get(out.chassis.x) && r.get(out.chassis.y) && r.get(out.chassis.z) &&
              r.get(out.finishStep) && r.get(checkpointCount) && checkpointCount <= kMaxPoses;
    for (uint32_t i = 0; ok && i < checkpointCount; ++i) {
        ok = r.get(out.checkpoints.emplace_back()) &&
             (i == 0 || out.checkpoints[i - 1] <= out.checkpoints[i]) &&
             out.checkpoints[i] <= out.finishStep;
    }
    ok = ok && r.get(poseCount) && poseCount <= kMaxPoses && out.finishStep < poseCount &&
         r.left() >= size_t{poseCount} * kChannels;  // a channel takes at least a byte
    ok = ok && glm::all(glm::greaterThan(out.chassis, glm::vec3(0.0f))) &&
         glm::all(glm::lessThan(out.chassis, glm::vec3(100.0f)));
    if (ok) out.poses.resize(poseCount);
    Channels before{};
    for (uint32_t p = 0; ok && p < poseCount; ++p) {
        Channels now{};
        for (size_t i = 0; ok && i < kChannels; ++i) {
            int64_t change = 0;
            ok = r.varint(change);
            const int64_t v = change + predicted(p ? &before : nullptr, i);
            ok = ok && v >= INT32_MIN && v <= INT32_MAX;
            now[i] = static_cast<int32_t>(v);
        }
        ok = ok && fromChannels(now, out.poses[p]);
        before = now;
    }
    if (!ok || !r.done()) {
        why = "its records do not add up";
        return std::nullopt;
    }
    return out;
}

std::string GhostRun::save(const std::filesystem::path& file) const {
    return saveRunFile(file, encode());
}

std::optional<GhostRun> GhostRun::load(const std::filesystem::path& file, std::string& why) {
    std::optional<std::vector<uint8_t>> bytes =
        loadRunFile(file, kMaxFileBytes, "ghost run", why);
    return bytes ? decode(*bytes, why) : std::nullopt;
}

std::filesystem::path bestRunFile(int mode, int level) {
    std::filesystem::path file = lastRunFile(mode, level);
    return file.empty() ? file : file.replace_extension(".ghost");
}

uint32_t GhostRecorder::stepAt(double seconds) {
    // A whisker over, so a sum of frame times that lands a rounding short of a step counts it.
    return static_cast<uint32_t>(std::max(seconds, 0.0) / GhostRun::kStep + 1e-3);
}

void GhostRecorder::sample(double seconds, const GhostPose& pose) {
    if (poses_.size() >= GhostRun::kMaxPoses) return;
    const uint32_t step = std::min(stepAt(seconds), GhostRun::kMaxPoses - 1);
    for (size_t k = poses_.size(); k <= step; ++k) {
        const double at = static_cast<double>(k) * GhostRun::kStep;
        const double span = seconds - lastSeconds_;
        if (poses_.empty() || span <= 0 || at >= seconds - 1e-6) {
            poses_.push_back(pose);
        } else {
            const auto t = static_cast<float>(std::clamp((at - lastSeconds_) / span, 0.0, 1.0));
            poses_.push_back(blend(last_, pose, t));
        }
    }
    last_ = pose;
    lastSeconds_ = seconds;
}

}  // namespace game
