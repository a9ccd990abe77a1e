/*
 * Samples the player's car into a recording each late frame, then moves this object along the best
 * stored run at the same clock time. The best run is loaded once, on the first frame that has a
 * level car, and stays the reference even after a faster win is saved. record() runs before show()
 * so that both work from the same seconds_. A win closes the recording, fills the win texts and
 * replaces the file only when it beats the loaded run.
 */
#include "GhostCar.h"

#include <cmath>
#include <cstdio>

#include "GameManager.h"
#include "LevelLauncher.h"
#include "game/state/Keys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/WheelPoses.h"

namespace game {

using platform::WheelPoses;

void GhostCar::describe(platform::Schema<GhostCar>& s) {
    s.field("splitPanel", &GhostCar::splitPanel)
        .field("splitText", &GhostCar::splitText)
        .field("bestTexts", &GhostCar::bestTexts)
        .field("ahead", &GhostCar::ahead)
        .field("behind", &GhostCar::behind);
}

GhostPose poseOf(const platform::SceneObject& car) {
    GhostPose pose;
    pose.position = car.transform().position();
    pose.rotation = car.transform().rotation();
    const glm::quat back = glm::inverse(pose.rotation);
    const auto* wheels = car.getComponent<WheelPoses>();
    for (int w = 0; w < WheelPoses::kWheels; ++w) {
        auto& local = pose.wheels[static_cast<size_t>(w)];
        if (wheels && wheels->poses) {
            const platform::WheelPose& world = (*wheels->poses)[static_cast<size_t>(w)];
            // Undoes the body's place and turn, so the wheel is held relative to the car; show()
            // applies the reverse to get back to the world.
            local.position = back * (world.position - pose.position);
            local.rotation = back * world.rotation;
        } else {
            // With no wheel poses to read, the resting place goes in without conversion and the
            // rotation keeps its default.
            local.position =
                WheelPoses::resting(wheels ? wheels->chassis : glm::vec3(1.8f, 1, 4), w);
        }
    }
    return pose;
}

std::string GhostCar::timeWords(float seconds) {
    char buf[32];
    // Rounding comes before the choice of format: 59.96 becomes 60.0 and reads "1:00.0", where
    // rounding inside the format would give "60.0 s".
    const float tenths = std::round(std::max(seconds, 0.0f) * 10.0f) / 10.0f;
    if (tenths < 60.0f)
        std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(tenths));
    else
        std::snprintf(buf, sizeof buf, "%d:%04.1f", static_cast<int>(tenths / 60.0f),
                      static_cast<double>(std::fmod(tenths, 60.0f)));
    return buf;
}

namespace {
// A split as the HUD shows it, to a tenth of a second: its sign and its colour follow that.
float shownTenths(float split) {
    return std::round(split * 10.0f) / 10.0f;
}
}  // namespace

std::string GhostCar::splitWords(float split) {
    // A split of -0.04 rounds to negative zero, which is neither below nor above 0, so it gets no
    // sign and fabs leaves "0.0 s".
    const float shown = shownTenths(split);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.1f s",
                  shown < 0   ? "-"
                  : shown > 0 ? "+"
                              : "",
                  static_cast<double>(std::fabs(shown)));
    return buf;
}

// A tie is not a new best. With a best of 62.0, a run of 61.5 gives "New best: 1:01.5 (-0.5 s)"
// and a run of 62.0 gives "Best 1:02.0, this run 0.0 s".
std::string GhostCar::resultWords(float time, std::optional<float> best) {
    if (!best) return "New best: " + timeWords(time);
    if (time < *best) return "New best: " + timeWords(time) + " (" + splitWords(time - *best) + ")";
    return "Best " + timeWords(*best) + ", this run " + splitWords(time - *best);
}

void GhostCar::onCreate() {
    Instance = this;
    if (auto* r = object().getComponent<platform::render::MeshRenderer>()) r->setEnabled(false);
    setShown(splitPanel, false);
}

void GhostCar::onDestroy() {
    // A newer ghost may already have taken Instance, and must not be cleared by the older one
    // going away.
    if (Instance == this) Instance = nullptr;
}

void GhostCar::openBest() {
    // Set before anything can fail, so a missing or refused file is not tried again every frame.
    opened_ = true;
    const RunIdentity running = RunIdentity::ofRunningLevel();
    const std::filesystem::path file = bestRunFile(running.mode, running.level);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    std::string why;
    std::optional<GhostRun> best = GhostRun::load(file, why);
    // The reason comes from the load or from this comparison with the running level; best_ is
    // filled only when it stays empty.
    if (best) why = best->mismatch(running);
    if (why.empty()) {
        best_ = std::move(best);
        return;
    }
    platform::Log::info("Ghost: the best run in " + file.filename().string() +
                        " is not shown: " + why);
}

void GhostCar::onLateUpdate() {
    GameManager* gm = GameManager::Instance;
    // record() uses gm and LevelCar without testing them and relies on this check.
    if (!gm || !gm->LevelCar) return;
    if (!opened_) openBest();
    record();
    show();
}

void GhostCar::record() {
    GameManager* gm = GameManager::Instance;
    const LevelOutcome outcome = levelOutcome();
    if (!started_) {
        // The run starts as its recording does: when the clock first runs.
        if (!gm->timerStart || gm->tutorialRunning() || outcome != LevelOutcome::Running) return;
        started_ = true;
        // Only the identity part of run_ is assigned; its other fields stay as they are.
        static_cast<RunIdentity&>(run_) = RunIdentity::ofRunningLevel();
        if (const auto* r = gm->LevelCar->getComponent<platform::render::MeshRenderer>())
            run_.chassis = r->size;
        // Step 0 is the pose at time zero: this frame's delta is not added to seconds_.
        recorder_.sample(0, poseOf(*gm->LevelCar));
        return;
    }
    // The clock's own time: it stands still while paused and while a held run counts back in,
    // and runs on after a respawn, which the ghost drives on through but which makes no best.
    if (gm->timerStart || (!finished_ && outcome != LevelOutcome::Running))
        seconds_ += platform::Runtime::current().time().deltaTime();
    // finished_ is set at the bottom, so the frame that ends the run still adds its time and pose.
    // Later frames may move the clock but record nothing.
    if (finished_) return;
    recorder_.sample(seconds_, poseOf(*gm->LevelCar));
    if (outcome == LevelOutcome::Won) finishWon();
    if (outcome != LevelOutcome::Running) finished_ = true;
}

void GhostCar::finishWon() {
    // The pose for seconds_ has just been sampled, so below the recorder's limit the poses reach
    // exactly to finishStep, as decode() demands.
    run_.finishStep = GhostRecorder::stepAt(seconds_);
    run_.poses = recorder_.take();
    const std::optional<float> before = best_ ? std::optional<float>(best_->time()) : std::nullopt;
    for (auto& t : bestTexts)
        if (t) t->setText(resultWords(run_.time(), before));
    // Whole steps are compared, and an equal run leaves the stored one in place.
    if (before && run_.finishStep >= best_->finishStep) return;
    const std::filesystem::path file = bestRunFile(run_.mode, run_.level);
    if (file.empty()) return;
    if (std::string why = run_.save(file); !why.empty())
        platform::Log::warning("Ghost: the best run was not kept: " + why);
}

void GhostCar::show() {
    auto* renderer = object().getComponent<platform::render::MeshRenderer>();
    auto* wheels = object().getComponent<WheelPoses>();
    // From the run's start, not over the car that waits out the countdown, to the best's finish.
    const bool shown = started_ && best_ && renderer && wheels &&
                       state::read(state::kGhostHidden) != 1 && seconds_ <= best_->time();
    if (renderer && renderer->enabled() != shown) renderer->setEnabled(shown);
    if (!shown) return;
    const GhostPose pose = best_->at(static_cast<float>(seconds_));
    renderer->model = best_->vehicle;
    renderer->size = best_->chassis;
    wheels->chassis = best_->chassis;
    object().transform().setPosition(pose.position);
    object().transform().setRotation(pose.rotation);
    std::array<platform::WheelPose, WheelPoses::kWheels> world;
    for (size_t w = 0; w < world.size(); ++w) {
        // Local offsets are turned with the body before its position is added, the reverse of
        // poseOf().
        world[w].position = pose.position + pose.rotation * pose.wheels[w].position;
        world[w].rotation = pose.rotation * pose.wheels[w].rotation;
    }
    wheels->poses = world;
}

void GhostCar::checkpointPassed() {
    if (!started_ || finished_) return;
    // The trigger fires in this frame's physics, before the frame's time joins the run's.
    const double now = seconds_ + platform::Runtime::current().time().deltaTime();
    // Checkpoints are matched by order of passing: the third one here is compared with the best
    // run's third.
    const size_t index = run_.checkpoints.size();
    // Noted even without a best run to compare, since a win saves this list for later runs.
    run_.checkpoints.push_back(GhostRecorder::stepAt(now));
    if (!best_ || index >= best_->checkpoints.size() || !splitText) return;
    // Passing at step 754 against the best's 760 is -6 steps, -0.1 s, and takes the "ahead"
    // colour.
    const float split = static_cast<float>(run_.checkpoints.back()) * GhostRun::kStep -
                        best_->checkpointTime(index);
    splitText->setText(splitWords(split));
    const float shown = shownTenths(split);
    splitText->color = shown < 0 ? ahead : shown > 0 ? behind : platform::Color{};
    setShown(splitPanel, true);
    startRoutine(hideSplit(++splitGeneration_));
}

platform::Routine GhostCar::hideSplit(unsigned generation) {
    co_await platform::Seconds{kSplitSeconds};
    // Only the latest split may hide the panel. With splits at 10 s and 11 s, the first routine
    // wakes at 12 s, finds its number outdated and does nothing; the second hides the panel at 13
    // s.
    if (generation == splitGeneration_) setShown(splitPanel, false);
}

}  // namespace game
