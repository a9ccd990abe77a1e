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

#ifndef DUNECREST_VERSION
#define DUNECREST_VERSION "unknown"
#endif

namespace game {

namespace {

constexpr char kMagic[8] = {'D', 'C', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint8_t kNewTime = 0x80;  // a record's tag: a new frame time follows
constexpr uint8_t kRunMask = 0x7f;  // and how many frames after the first repeat it
constexpr uint64_t kFnvBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * kFnvPrime;
    return h;
}

class Writer {
public:
    std::vector<uint8_t> bytes;
    template <class T>
    void put(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);  // the machines we ship on are little-endian
        bytes.insert(bytes.end(), b, b + sizeof b);
    }
    void text(const std::string& s) {
        put(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

class Reader {
public:
    Reader(const std::vector<uint8_t>& b, size_t end) : bytes_(b), end_(end) {}
    template <class T>
    bool get(T& v) {
        if (end_ - pos_ < sizeof(T)) return false;
        std::memcpy(&v, bytes_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    bool text(std::string& s) {
        uint16_t n = 0;
        if (!get(n) || end_ - pos_ < n) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool done() const { return pos_ == end_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t end_;
    size_t pos_ = sizeof kMagic;
};

int8_t toAxis(float v) {
    return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}
uint8_t toPedal(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
void apply(const Replay::Frame& f, platform::vehicle::CarController& car) {
    car.throttle = f.throttle / 127.0f;
    car.steer = f.steer / 127.0f;
    car.brake = f.brake / 255.0f;
}

std::filesystem::path& folder() {
    static std::filesystem::path f;
    return f;
}

std::string hex(uint64_t h) {
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << h;
    return s.str();
}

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

platform::vehicle::CarController* levelCar() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->LevelCar ? gm->LevelCar->getComponent<platform::vehicle::CarController>()
                              : nullptr;
}

std::string zoneName(int mode, int level) {
    GameManager* gm = GameManager::Instance;
    if (!gm || mode < 0 || level < 0 || mode >= static_cast<int>(gm->LevelModes.size())) return {};
    const auto& zones = gm->LevelModes[static_cast<size_t>(mode)].LevelZones;
    if (level >= static_cast<int>(zones.size()) || !zones[static_cast<size_t>(level)]) return {};
    return zones[static_cast<size_t>(level)]->name();
}

}  // namespace

std::vector<uint8_t> Replay::encode() const {
    Writer w;
    w.bytes.assign(std::begin(kMagic), std::end(kMagic));
    w.put(kFormatVersion);
    w.text(gameVersion);
    w.put(static_cast<uint8_t>(mode));
    w.put(static_cast<uint16_t>(level));
    w.put(static_cast<uint8_t>(vehicle));
    w.text(zone);
    w.put(static_cast<uint16_t>(kHashEvery));
    w.put(static_cast<uint32_t>(frames.size()));
    // Runs of frames with the same inputs share a record; the time is written when it changes,
    // which at the fixed step of a headless run is once.
    float time = -1;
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
    w.put(fnv(kFnvBasis, w.bytes.data(), w.bytes.size()));
    return w.bytes;
}

std::optional<Replay> Replay::decode(const std::vector<uint8_t>& bytes, std::string& why) {
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a replay";
        return std::nullopt;
    }
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (sum != fnv(kFnvBasis, bytes.data(), body)) {
        why = "it is damaged (its checksum does not match)";
        return std::nullopt;
    }
    Reader r(bytes, body);
    uint16_t format = 0;
    if (!r.get(format) || format != kFormatVersion) {
        why = "it has format " + std::to_string(format) + ", this game reads format " +
              std::to_string(kFormatVersion);
        return std::nullopt;
    }
    Replay out;
    uint8_t mode = 0, vehicle = 0, outcome = 0;
    uint16_t level = 0, every = 0;
    uint32_t frameCount = 0, hashCount = 0;
    bool ok = r.text(out.gameVersion) && r.get(mode) && r.get(level) && r.get(vehicle) &&
              r.text(out.zone) && r.get(every) && r.get(frameCount);
    if (ok && frameCount > kMaxFrames) {
        why = "it claims " + std::to_string(frameCount) + " frames, more than any level's run";
        return std::nullopt;
    }
    if (ok && every != kHashEvery) {
        why = "its state hashes are " + std::to_string(every) + " frames apart, not " +
              std::to_string(kHashEvery);
        return std::nullopt;
    }
    float time = 0;
    while (ok && out.frames.size() < frameCount) {
        uint8_t tag = 0;
        Frame f;
        ok = r.get(tag) && (!(tag & kNewTime) || r.get(time)) && r.get(f.throttle) &&
             r.get(f.steer) && r.get(f.brake);
        f.dt = time;
        const size_t run = (tag & kRunMask) + 1u;
        ok = ok && out.frames.size() + run <= frameCount && std::isfinite(time) && time >= 0;
        if (ok) out.frames.insert(out.frames.end(), run, f);
    }
    ok = ok && r.get(hashCount) && hashCount == (frameCount ? (frameCount - 1) / kHashEvery : 0);
    for (uint32_t i = 0; ok && i < hashCount; ++i) ok = r.get(out.hashes.emplace_back());
    ok = ok && r.get(out.finalHash) && r.get(outcome) && outcome <= 2 && r.done();
    if (!ok) {
        why = "its records do not add up";
        return std::nullopt;
    }
    out.mode = mode;
    out.level = level;
    out.vehicle = vehicle;
    out.outcome = static_cast<Outcome>(outcome);
    return out;
}

std::string Replay::save(const std::filesystem::path& file) const {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and moved over, so a cut-off write never leaves half a replay.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        const std::vector<uint8_t> bytes = encode();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return part.string() + " could not be written";
    }
    std::filesystem::rename(part, file, ec);
    return ec ? file.string() + " could not be written: " + ec.message() : "";
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        why = "it cannot be read";
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than any replay";
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return decode(bytes, why);
}

std::string gameVersion() {
    return DUNECREST_VERSION;
}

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

std::filesystem::path lastRunFile(int mode, int level) {
    if (folder().empty()) return {};
    return folder() /
           ("mode" + std::to_string(mode) + "-level" + std::to_string(level) + ".replay");
}

ReplayRecorder::ReplayRecorder(platform::vehicle::CarController& car) : car_(car) {
    const GameManager* gm = GameManager::Instance;
    replay_.gameVersion = gameVersion();
    replay_.mode = state::read(state::kSelectedMode);
    replay_.level = gm ? gm->currentLevel() : 0;
    replay_.vehicle = state::read(state::kCarId);
    replay_.zone = zoneName(replay_.mode, replay_.level);
    car.tape = this;
}

ReplayRecorder::~ReplayRecorder() {
    if (car_ && car_->tape == this) car_->tape = nullptr;
}

void ReplayRecorder::onInputs(platform::vehicle::CarController& car) {
    const float dt = car.object().runtime()->time().deltaTime();
    if (finished_ || dt <= 0) return;  // paused: the replay plays on without the pause
    const size_t played = replay_.frames.size();
    if (played > 0 && played % Replay::kHashEvery == 0) replay_.hashes.push_back(levelStateHash());
    const Replay::Outcome outcome = currentOutcome();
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
    if (!recorder_ && !kept_ && clockRunning && levelOutcome() == LevelOutcome::Running)
        if (platform::vehicle::CarController* car = levelCar())
            recorder_ = std::make_unique<ReplayRecorder>(*car);
    if (!recorder_ || !recorder_->finished()) return;
    kept_ = true;
    const Replay& run = recorder_->replay();
    if (const std::filesystem::path file = lastRunFile(run.mode, run.level); !file.empty()) {
        if (std::string why = run.save(file); !why.empty())
            platform::Log::warning("Replay: the last run was not kept: " + why);
    }
    recorder_.reset();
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
        if (next_ >= replay_.frames.size()) return;
        if (next_ > 0 && next_ % Replay::kHashEvery == 0 && difference_.empty()) {
            const size_t i = next_ / Replay::kHashEvery - 1;
            if (i < replay_.hashes.size() && levelStateHash() != replay_.hashes[i])
                difference_ = "the run first differs from its recording between frames " +
                              std::to_string(next_ - Replay::kHashEvery) + " and " +
                              std::to_string(next_);
        }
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
    if (replay.vehicle != 0) state::setOwned(replay.vehicle);
    state::write(state::kCarId, replay.vehicle);
    if (std::string why = openLevel(runtime, replay.mode, replay.level, openStep); !why.empty()) {
        verdict.problem = why;
        return verdict;
    }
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
    ReplayPlayer player(replay, *car);
    for (const Replay::Frame& f : replay.frames) step(f.dt);
    verdict.framesPlayed = static_cast<int>(player.played());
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
