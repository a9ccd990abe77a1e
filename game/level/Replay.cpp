/*
 * Records a level run as rounded car inputs, packs it into a checksummed file, and drives it again
 * to see whether it ends alike. ReplayRecorder and ReplayPlayer both hang on the car's tape and
 * hash the level state before a frame's inputs are applied, at the same frame counts, so their
 * hashes compare one to one. LastRunKeeper starts a recorder, polls it and saves the result
 * through encode, while decode rebuilds the frames and refuses counts that do not fit. playReplay
 * sets the vehicle and opens the level first, and only then hooks its player to the car and steps
 * the frames.
 */
#include "Replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "CarTriger.h"
#include "GameManager.h"
#include "LevelLauncher.h"
#include "game/state/Keys.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace game {

namespace {

constexpr char kMagic[8] = {'D', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint8_t kNewTime = 0x80;  // a record's tag: a new frame time follows
constexpr uint8_t kRunMask = 0x7f;  // and how many frames after the first repeat it

// Clamping comes before rounding, so the result stays within -127..127. An input of 0.5 gives
// 63.5, which lround takes away from zero to 64; apply turns that back into 64/127, about 0.504.
int8_t toAxis(float v) {
    return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}
uint8_t toPedal(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
// Shared by recorder and player: both must set the car through the same divisions, or the live run
// and its replay would drive with different floats.
void apply(const Replay::Frame& f, platform::vehicle::CarController& car) {
    car.throttle = f.throttle / 127.0f;
    car.steer = f.steer / 127.0f;
    car.brake = f.brake / 255.0f;
}

// Never destroyed: a game held in a static (as the fuzzers hold theirs) clears it as the
// process exits, after the statics made later than that game are gone.
std::filesystem::path& folder() {
    static auto* f = new std::filesystem::path;
    return *f;
}

// Padded to 16 digits, so 0x1f reads 000000000000001f.
std::string hex(uint64_t h) {
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << h;
    return s.str();
}

// Mapped case by case instead of cast, because the numbers of Replay::Outcome go into the file and
// must not follow a change in LevelOutcome. Whatever is neither won nor failed counts as running.
Replay::Outcome currentOutcome() {
    switch (levelOutcome()) {
        case LevelOutcome::Won:
            return Replay::Outcome::Won;
        case LevelOutcome::Failed:
            return Replay::Outcome::Failed;
        default:
            return Replay::Outcome::Running;
    }
}

const char* outcomeName(Replay::Outcome o) {
    switch (o) {
        case Replay::Outcome::Won:
            return "won";
        case Replay::Outcome::Failed:
            return "failed";
        case Replay::Outcome::Running:
            break;
    }
    return "still running";
}

// Null without a manager, without a level car, or when that car has no CarController; both callers
// test for it.
platform::vehicle::CarController* levelCar() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->LevelCar ? gm->LevelCar->getComponent<platform::vehicle::CarController>()
                              : nullptr;
}

}  // namespace

// The order of the writes is the format: decode reads the same sequence, so the two must change
// together, along with kFormatVersion.
std::vector<uint8_t> Replay::encode() const {
    RunWriter w(kMagic, kFormatVersion, *this);
    w.put(static_cast<uint16_t>(kHashEvery));
    w.put(static_cast<uint32_t>(frames.size()));
    // Runs of frames with the same inputs share a record; the time is written when it changes,
    // which at the fixed step of a headless run is once.
    float time = -1;
    // A run counts frame i itself and can reach 128, so run - 1 fits the tag's seven bits. For 200
    // equal frames the first record has tag 0xff and its time (128 frames), the second 0x47 and no
    // time (72 frames). Starting from a time of -1 makes the first record carry its own.
    for (size_t i = 0; i < frames.size();) {
        size_t run = 1;
        while (i + run < frames.size() && run <= kRunMask && frames[i + run] == frames[i]) ++run;
        const bool newTime = frames[i].dt != time;
        w.put(static_cast<uint8_t>((newTime ? kNewTime : 0) | (run - 1)));
        if (newTime) w.put(frames[i].dt);
        w.put(frames[i].throttle);
        w.put(frames[i].steer);
        w.put(frames[i].brake);
        time = frames[i].dt;
        i += run;
    }
    w.put(static_cast<uint32_t>(hashes.size()));
    for (uint64_t h : hashes) w.put(h);
    w.put(finalHash);
    w.put(static_cast<uint8_t>(outcome));
    return std::move(w).sealed();
}

std::optional<Replay> Replay::decode(const std::vector<uint8_t>& bytes, std::string& why) {
    Replay out;
    // Fills the RunIdentity part of `out` from the header and leaves the reader at the first field
    // after it.
    std::optional<RunReader> reader =
        RunReader::open(bytes, kMagic, "replay", kFormatVersion, out, why);
    if (!reader) return std::nullopt;
    RunReader& r = *reader;
    uint8_t outcome = 0;
    uint16_t every = 0;
    uint32_t frameCount = 0, hashCount = 0;
    // Once a read fails, `ok` stays false and skips the later reads, so a short file ends at the
    // common message below.
    bool ok = r.get(every) && r.get(frameCount);
    if (ok && frameCount > kMaxFrames) {
        why = "it claims " + std::to_string(frameCount) + " frames, more than any level's run";
        return std::nullopt;
    }
    // Hashes at another spacing could not be matched with the frame counts at which the player
    // takes its own.
    if (ok && every != kHashEvery) {
        why = "its state hashes are " + std::to_string(every) + " frames apart, not " +
              std::to_string(kHashEvery);
        return std::nullopt;
    }
    float time = 0;
    while (ok && out.frames.size() < frameCount) {
        uint8_t tag = 0;
        Frame f;
        // Without the new-time bit a record keeps the time of the one before it, which is why
        // `time` lives outside the loop.
        ok = r.get(tag) && (!(tag & kNewTime) || r.get(time)) && r.get(f.throttle) &&
             r.get(f.steer) && r.get(f.brake);
        f.dt = time;
        const size_t run = (tag & kRunMask) + 1u;
        // Tested before the insert, so a run cannot pass the claimed count: with 100 frames
        // claimed and 90 read, a run of 11 is refused. The time is raw file data, hence the test
        // for NaN, infinity and negative values.
        ok = ok && out.frames.size() + run <= frameCount && std::isfinite(time) && time >= 0;
        if (ok) out.frames.insert(out.frames.end(), run, f);
    }
    // The recorder takes a hash only when a further frame follows the 60th, 120th and so on: 60
    // frames carry no hash, 61 carry one, 121 carry two.
    ok = ok && r.get(hashCount) && hashCount == (frameCount ? (frameCount - 1) / kHashEvery : 0);
    for (uint32_t i = 0; ok && i < hashCount; ++i) ok = r.get(out.hashes.emplace_back());
    ok = ok && r.get(out.finalHash) && r.get(outcome) && outcome <= 2 && r.done();
    if (!ok) {
        why = "its records do not add up";
        return std::nullopt;
    }
    out.outcome = static_cast<Outcome>(outcome);
    return out;
}

std::string Replay::save(const std::filesystem::path& file) const {
    return saveRunFile(file, encode());
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& why) {
    std::optional<std::vector<uint8_t>> bytes = loadRunFile(file, kMaxFileBytes, "replay", why);
    return bytes ? decode(*bytes, why) : std::nullopt;
}

// Chains the raw bytes of each value into one hash, so the order of the mix calls matters.
// Changing what is mixed, or its order, makes existing recordings disagree. Without a manager or a
// car the result is 0.
uint64_t levelStateHash() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->LevelCar) return 0;
    uint64_t h = kFnvBasis;
    auto mix = [&h](const auto& v) { h = fnv(h, &v, sizeof v); };
    const auto& t = gm->LevelCar->transform();
    mix(t.position());
    mix(t.rotation());
    if (const auto* body = gm->LevelCar->getComponent<platform::physics::Rigidbody>()) {
        mix(body->velocity());
        mix(body->angularVelocity());
    }
    mix(gm->timer);
    mix(gm->levelReward);
    if (const auto* coins = gm->LevelCar->getComponent<CarTriger>()) mix(coins->count);
    return h;
}

void setReplayFolder(const std::filesystem::path& f) {
    folder() = f;
}

// An empty path means the run is not kept, and LastRunKeeper then skips the save. Mode 1, level 4
// gives mode1-level4.replay.
std::filesystem::path lastRunFile(int mode, int level) {
    if (folder().empty()) return {};
    return folder() /
           ("mode" + std::to_string(mode) + "-level" + std::to_string(level) + ".replay");
}

ReplayRecorder::ReplayRecorder(platform::vehicle::CarController& car) : car_(car) {
    // The cast assigns only the identity part of the replay, taken now while the level it names is
    // the running one.
    static_cast<RunIdentity&>(replay_) = RunIdentity::ofRunningLevel();
    car.tape = this;
}

ReplayRecorder::~ReplayRecorder() {
    // Unhooks only itself: a tape put on the car since then stays.
    if (car_ && car_->tape == this) car_->tape = nullptr;
}

void ReplayRecorder::onInputs(platform::vehicle::CarController& car) {
    const float dt = car.object().runtime()->time().deltaTime();
    if (finished_ || dt <= 0) return;  // paused: the replay plays on without the pause
    const size_t played = replay_.frames.size();
    // Taken before this frame is added, so it is the state after `played` frames: the first hash
    // falls when 60 are stored and the 61st arrives.
    if (played > 0 && played % Replay::kHashEvery == 0) replay_.hashes.push_back(levelStateHash());
    const Replay::Outcome outcome = currentOutcome();
    // The frame that sees the end is still stored below, as the last one. The final hash is
    // therefore the state before that frame's inputs, and the player takes its own at the same
    // point.
    if (outcome != Replay::Outcome::Running) {
        replay_.finalHash = levelStateHash();
        replay_.outcome = outcome;
        finished_ = true;
        car.tape = nullptr;
    }
    Replay::Frame f{dt, toAxis(car.throttle), toAxis(car.steer), toPedal(car.brake)};
    apply(f, car);
    replay_.frames.push_back(f);
}

void LastRunKeeper::update(bool clockRunning) {
    // `kept_` limits a keeper to one recording: after a finished run no second one starts, even if
    // the clock still runs.
    if (!recorder_ && !kept_ && clockRunning && levelOutcome() == LevelOutcome::Running)
        if (platform::vehicle::CarController* car = levelCar())
            recorder_ = std::make_unique<ReplayRecorder>(*car);
    if (!recorder_ || !recorder_->finished()) return;
    kept_ = true;
    const Replay& run = recorder_->replay();
    if (!interruption_.empty()) {
        platform::Log::info("Replay: this run of mode " + std::to_string(run.mode) + " level " +
                            std::to_string(run.level) + " is not kept as its last run: " +
                            interruption_ + ", and a replay holds only the car's inputs");
    } else if (const std::filesystem::path file = lastRunFile(run.mode, run.level); !file.empty()) {
        if (std::string why = run.save(file); !why.empty())
            platform::Log::warning("Replay: the last run was not kept: " + why);
    }
    // Comes last because `run` refers into the recorder.
    recorder_.reset();
}

void LastRunKeeper::interrupted(const std::string& why) {
    // The first reason stands, and a hold before recording began is ignored, since it did not
    // touch the recorded run.
    if (recorder_ && interruption_.empty()) interruption_ = why;
}

namespace {

// Feeds the recorded inputs to the car, and takes the state where the recording hashed it.
class ReplayPlayer : public platform::vehicle::InputTape {
public:
    ReplayPlayer(const Replay& replay, platform::vehicle::CarController& car)
        : replay_(replay), car_(car) {
        car.tape = this;
    }
    ~ReplayPlayer() override {
        if (car_ && car_->tape == this) car_->tape = nullptr;
    }
    void onInputs(platform::vehicle::CarController& car) override {
        // Past the last frame the inputs are left alone and `next_` stays put, so played() cannot
        // exceed the recording.
        if (next_ >= replay_.frames.size()) return;
        if (next_ > 0 && next_ % Replay::kHashEvery == 0 && difference_.empty()) {
            // At frame 120 the index is 1, the second stored hash. Once a difference is noted the
            // comparison stops, so the first window is the one reported.
            const size_t i = next_ / Replay::kHashEvery - 1;
            if (i < replay_.hashes.size() && levelStateHash() != replay_.hashes[i])
                difference_ = "the run first differs from its recording between frames " +
                              std::to_string(next_ - Replay::kHashEvery) + " and " +
                              std::to_string(next_);
        }
        // Same moment as in the recorder: before the last frame's inputs are applied.
        if (next_ + 1 == replay_.frames.size()) finalHash_ = levelStateHash();
        apply(replay_.frames[next_++], car);
    }
    size_t played() const { return next_; }
    const std::string& difference() const { return difference_; }
    uint64_t finalHash() const { return finalHash_; }

private:
    const Replay& replay_;
    platform::Ref<platform::vehicle::CarController> car_;
    size_t next_ = 0;
    std::string difference_;
    uint64_t finalHash_ = 0;
};

}  // namespace

ReplayVerdict playReplay(platform::Runtime& runtime, const Replay& replay,
                         const std::function<void()>& openStep,
                         const std::function<void(float)>& step) {
    ReplayVerdict verdict;
    if (replay.gameVersion != gameVersion()) {
        verdict.problem = "the replay was recorded by version " + replay.gameVersion +
                          " of the game, this is " + gameVersion();
        return verdict;
    }
    if (replay.vehicle < 0 || replay.vehicle >= state::kVehicleCount) {
        verdict.problem = "the replay's vehicle " + std::to_string(replay.vehicle) + " is unknown";
        return verdict;
    }
    // The vehicle is written before openLevel, so that it is already selected when the level
    // opens. Vehicle 0 is selected without being marked as owned.
    if (replay.vehicle != 0) state::setOwned(replay.vehicle);
    state::write(state::kCarId, replay.vehicle);
    if (std::string why = openLevel(runtime, replay.mode, replay.level, openStep); !why.empty()) {
        verdict.problem = why;
        return verdict;
    }
    // Has to follow openLevel, because zoneName looks the zone up in the current GameManager. The
    // same mode and level numbers can name another zone once levels are reordered.
    if (zoneName(replay.mode, replay.level) != replay.zone) {
        verdict.problem = "the replay is of level zone \"" + replay.zone + "\", level " +
                          std::to_string(replay.level) + " of mode " + std::to_string(replay.mode) +
                          " is \"" + zoneName(replay.mode, replay.level) + "\"";
        return verdict;
    }
    platform::vehicle::CarController* car = levelCar();
    if (!car) {
        verdict.problem = "the level has no car";
        return verdict;
    }
    // Hooks itself to the car here and unhooks when this function returns.
    ReplayPlayer player(replay, *car);
    for (const Replay::Frame& f : replay.frames) step(f.dt);
    verdict.framesPlayed = static_cast<int>(player.played());
    // The order matters: a differing hash narrows the fault to 60 frames, and the final hash is
    // only worth comparing once all frames were taken, as the player leaves it 0 until the last
    // one.
    if (!player.difference().empty()) {
        verdict.problem = player.difference();
    } else if (verdict.framesPlayed < static_cast<int>(replay.frames.size())) {
        verdict.problem = "the car took " + std::to_string(verdict.framesPlayed) + " of the " +
                          std::to_string(replay.frames.size()) + " recorded frames";
    } else if (player.finalHash() != replay.finalHash) {
        verdict.problem = "the run ends in state " + hex(player.finalHash()) + ", recorded " +
                          hex(replay.finalHash) + " (the last " +
                          std::to_string(replay.frames.size() % Replay::kHashEvery) +
                          " frames differ)";
    } else if (currentOutcome() != replay.outcome) {
        verdict.problem = std::string("the run is ") + outcomeName(currentOutcome()) +
                          ", recorded " + outcomeName(replay.outcome);
    }
    return verdict;
}

}  // namespace game
