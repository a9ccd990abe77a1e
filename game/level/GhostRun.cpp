/*
 * Packs the poses of a run into a compact byte record and back, and resamples poses taken per
 * frame onto fixed steps. encode() rounds each pose to whole-number channels, predicts each
 * channel from the poses before it and stores the differences as nibbles. decode() walks the same
 * fields in the same order with the same prediction, so a change to one has to be made in the
 * other. GhostRecorder builds the poses that GhostRun::at() later reads, and both use blend() for
 * times between two poses.
 */
#include "GhostRun.h"

#include <algorithm>
#include <cmath>

#include "Replay.h"

namespace game {

namespace {

constexpr char kMagic[8] = {'D', 'C', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr float kMillimetres = 1000.0f;
constexpr float kQuatUnits = 32767.0f;
constexpr float kMilliradians = 1000.0f;
constexpr float kTurn = 6.2831853f;
// Each pose as whole numbers: the body's position and rotation, then each wheel's position, its
// turn but for its spin (steering, camber) and its spin about the axle apart, which runs on
// from step to step where the quaternion of a fast wheel would jump about.
constexpr size_t kBody = 7, kWheel = 8;
constexpr size_t kChannels = kBody + kWheel * platform::WheelPoses::kWheels;
using Channels = std::array<int32_t, kChannels>;

int32_t toUnits(float v, float scale) {
    // The clamp keeps the rounded value inside int32_t, whose limit is about 2.147e9; for
    // positions that is two million metres either way.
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
    // glm's constructor takes w first, which is the order putPlace() writes.
    q = glm::quat(static_cast<float>(in[3]), static_cast<float>(in[4]), static_cast<float>(in[5]),
                  static_cast<float>(in[6]));
    const float length = glm::length(q);
    // A unit quaternion comes back about 32767 long, give or take rounding. Anything far from that
    // was not written by putPlace(), and a length of zero could not be divided by.
    if (!(length > kQuatUnits * 0.5f) || !(length < kQuatUnits * 1.5f)) return false;
    q /= length;
    return true;
}

// A wheel's turn as the part about its axle (x) and the rest: q = rest * spin.
void putWheel(int32_t* out, const platform::WheelPose& wheel, const int32_t* before) {
    const glm::quat q = wheel.rotation;
    // The w and x parts, scaled to unit length, are the turn about x alone. When both are near
    // zero that turn is undefined, so no spin is assumed and the whole rotation goes into the
    // rest.
    const float along = std::sqrt(q.w * q.w + q.x * q.x);
    const glm::quat spin =
        along > 1e-6f ? glm::quat(q.w / along, q.x / along, 0, 0) : glm::quat(1, 0, 0, 0);
    putPlace(out, wheel.position, q * glm::conjugate(spin));
    float angle = 2.0f * std::atan2(spin.x, spin.w);
    // The same spin a whole turn on, nearest the step before: the angle runs on smoothly.
    if (before) {
        const float last = static_cast<float>(before[7]) / kMilliradians;
        // If the last angle was 6.2 and this one comes out as 0.1, the gap is 0.97 of a turn,
        // which rounds to 1, so 6.383 is kept. The stored change is then 0.183 and not -6.1.
        angle += kTurn * std::round((last - angle) / kTurn);
    }
    out[7] = toUnits(angle, kMilliradians);
}

bool getWheel(const int32_t* in, platform::WheelPose& wheel) {
    glm::quat rest;
    if (!getPlace(in, wheel.position, rest)) return false;
    // A quaternion holds the cosine and sine of half the angle. The whole turns added by
    // putWheel() change at most its sign, which leaves the rotation the same.
    const float half = static_cast<float>(in[7]) / kMilliradians * 0.5f;
    wheel.rotation = rest * glm::quat(std::cos(half), std::sin(half), 0, 0);
    return true;
}

Channels toChannels(const GhostPose& pose, const Channels* before) {
    Channels c{};
    putPlace(c.data(), pose.position, pose.rotation);
    for (size_t w = 0; w < pose.wheels.size(); ++w) {
        const size_t at = kBody + kWheel * w;
        // The previous pose's numbers for this same wheel serve only to continue its spin angle.
        putWheel(c.data() + at, pose.wheels[w], before ? before->data() + at : nullptr);
    }
    return c;
}

bool fromChannels(const Channels& c, GhostPose& pose) {
    bool ok = getPlace(c.data(), pose.position, pose.rotation);
    for (size_t w = 0; w < pose.wheels.size(); ++w)
        ok = ok && getWheel(c.data() + kBody + kWheel * w, pose.wheels[w]);
    return ok;
}

// Each number is written as how far it is from where the two steps before it were heading.
int64_t predicted(const Channels* before, const Channels* earlier, size_t i) {
    if (!before) return 0;
    if (!earlier) return (*before)[i];
    // After 100 and 110 the guess is 120, so an actual 121 is stored as 1 and steady motion as 0.
    // The sum is done in 64 bits because doubling an int32_t can overflow it.
    return 2 * int64_t{(*before)[i]} - (*earlier)[i];
}

// Small whole numbers in 4-bit groups (three bits and a "more" bit), smallest first: most
// changes from the prediction are a few units, half a byte.
class Nibbles {
public:
    std::vector<uint8_t> bytes;
    void put(int64_t v) {
        // Folds the sign into the lowest bit, so that small negatives stay small: 0, -1, 1, -2
        // become 0, 1, 2, 3. Values from -4 to 3 fit one nibble.
        auto z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
        while (z >= 8) {
            // The low three bits go first with the "more" bit set: 5 folds to 10 and is written as
            // nibbles 10 and 1.
            nibble(static_cast<uint8_t>((z & 7) | 8));
            z >>= 3;
        }
        nibble(static_cast<uint8_t>(z));
    }
    bool get(int64_t& v) {
        uint64_t z = 0;
        // Shifts run from 0 to 63, so a number has at most 22 groups; one that still asks for more
        // is refused.
        for (int shift = 0; shift < 64; shift += 3) {
            const size_t byte = read_ / 2;
            if (byte >= bytes.size()) return false;
            // The low half of a byte is read first, as nibble() fills it; an odd number of nibbles
            // leaves the last high half zero.
            const uint8_t n = (read_++ % 2 ? bytes[byte] >> 4 : bytes[byte]) & 0x0f;
            z |= static_cast<uint64_t>(n & 7) << shift;
            if (!(n & 8)) {
                v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
                return true;
            }
        }
        return false;
    }
    // Nothing is left but the padding of the last byte.
    bool done() const { return (read_ + 1) / 2 == bytes.size(); }

private:
    void nibble(uint8_t n) {
        if (written_++ % 2)
            bytes.back() |= static_cast<uint8_t>(n << 4);
        else
            bytes.push_back(n);
    }
    size_t written_ = 0, read_ = 0;
};

}  // namespace

// t is not clamped here: at() passes a fraction below 1 and sample() clamps its own.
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
    // At 1.01 s this is 60.6, so the result lies 0.6 of the way from pose 60 to pose 61. Negative
    // times count as zero.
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
    Nibbles changes;
    Channels before{}, earlier{};
    for (size_t p = 0; p < poses.size(); ++p) {
        // The first pose has nothing before it and is stored as full values, the second as changes
        // from the first; from the third on both earlier poses are used.
        const Channels now = toChannels(poses[p], p ? &before : nullptr);
        for (size_t i = 0; i < kChannels; ++i)
            changes.put(int64_t{now[i]} -
                        predicted(p ? &before : nullptr, p > 1 ? &earlier : nullptr, i));
        earlier = before;
        before = now;
    }
    // The length goes ahead of the bytes so that decode() can check it against what is left.
    w.put(static_cast<uint32_t>(changes.bytes.size()));
    for (uint8_t b : changes.bytes) w.put(b);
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
    // Checkpoint steps may repeat but not go back, and none may lie after the finish.
    for (uint32_t i = 0; ok && i < checkpointCount; ++i) {
        ok = r.get(out.checkpoints.emplace_back()) &&
             (i == 0 || out.checkpoints[i - 1] <= out.checkpoints[i]) &&
             out.checkpoints[i] <= out.finishStep;
    }
    uint32_t changeBytes = 0;
    // Each channel of each pose takes at least one nibble, so a pose count the bytes cannot hold
    // is refused before room is made for it. The finish must also be one of the poses.
    ok = ok && r.get(poseCount) && poseCount <= kMaxPoses && out.finishStep < poseCount &&
         r.get(changeBytes) && r.left() == changeBytes &&
         size_t{changeBytes} * 2 >= size_t{poseCount} * kChannels;  // half a byte at least
    Nibbles changes;
    if (ok) changes.bytes.resize(changeBytes);
    for (uint8_t& b : changes.bytes) r.get(b);
    // These comparisons also fail for NaN, so only a real box below 100 on each side passes.
    ok = ok && glm::all(glm::greaterThan(out.chassis, glm::vec3(0.0f))) &&
         glm::all(glm::lessThan(out.chassis, glm::vec3(100.0f)));
    if (ok) out.poses.resize(poseCount);
    Channels before{}, earlier{};
    for (uint32_t p = 0; ok && p < poseCount; ++p) {
        Channels now{};
        for (size_t i = 0; ok && i < kChannels; ++i) {
            int64_t change = 0;
            ok = changes.get(change);
            const int64_t v =
                change + predicted(p ? &before : nullptr, p > 1 ? &earlier : nullptr, i);
            ok = ok && v >= INT32_MIN && v <= INT32_MAX;
            now[i] = static_cast<int32_t>(v);
        }
        ok = ok && fromChannels(now, out.poses[p]);
        earlier = before;
        before = now;
    }
    // Both readers must be used up as well: bytes left over count as damage, not as extra data.
    if (!ok || !r.done() || !changes.done()) {
        why = "its records do not add up";
        return std::nullopt;
    }
    return out;
}

std::string GhostRun::save(const std::filesystem::path& file) const {
    return saveRunFile(file, encode());
}

std::optional<GhostRun> GhostRun::load(const std::filesystem::path& file, std::string& why) {
    std::optional<std::vector<uint8_t>> bytes = loadRunFile(file, kMaxFileBytes, "ghost run", why);
    return bytes ? decode(*bytes, why) : std::nullopt;
}

std::filesystem::path bestRunFile(int mode, int level) {
    std::filesystem::path file = lastRunFile(mode, level);
    // An empty path is handed on as it is, and callers take it to mean there is nowhere to keep
    // the run.
    return file.empty() ? file : file.replace_extension(".ghost");
}

// Cuts down to whole steps: 1.0 s is step 60, while 0.999 s is 59.94 steps and so step 59.
uint32_t GhostRecorder::stepAt(double seconds) {
    // A whisker over, so a sum of frame times that lands a rounding short of a step counts it.
    return static_cast<uint32_t>(std::max(seconds, 0.0) / GhostRun::kStep + 1e-3);
}

void GhostRecorder::sample(double seconds, const GhostPose& pose) {
    if (poses_.size() >= GhostRun::kMaxPoses) return;
    const uint32_t step = std::min(stepAt(seconds), GhostRun::kMaxPoses - 1);
    // The size of poses_ is the next step to fill, so one frame may add none, one or several. From
    // 0.100 s to 0.140 s, steps 7 and 8 are added, about 0.42 and 0.83 of the way between the two
    // frames.
    for (size_t k = poses_.size(); k <= step; ++k) {
        const double at = static_cast<double>(k) * GhostRun::kStep;
        const double span = seconds - lastSeconds_;
        // The frame's own pose is taken for the first step, when no time has passed, and when the
        // step falls on the frame's time or just past it.
        if (poses_.empty() || span <= 0 || at >= seconds - 1e-6) {
            poses_.push_back(pose);
        } else {
            const auto t = static_cast<float>(std::clamp((at - lastSeconds_) / span, 0.0, 1.0));
            poses_.push_back(blend(last_, pose, t));
        }
    }
    // Kept even when no step was added, so the next blend starts from the latest frame.
    last_ = pose;
    lastSeconds_ = seconds;
}

}  // namespace game
