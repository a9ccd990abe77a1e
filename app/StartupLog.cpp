/*
 * Times the start-up by asking, after each presented frame, which conditions of a fixed list hold,
 * and logs the first success of each with the milliseconds since programStart. The constructor
 * fills the list; framePresented walks it from next_, and done() compares next_ with its size. The
 * last entry ends the watch, so it must stay last.
 */
#include "StartupLog.h"

#include "platform/runtime/Log.h"

namespace app {

namespace {

// A path that finds no object counts as not shown.
bool shown(const platform::Runtime& runtime, std::string_view path) {
    const platform::SceneObject* o = runtime.find(path);
    return o && o->activeInHierarchy();
}

}  // namespace

StartupLog::StartupLog(Clock::time_point programStart) : start_(programStart) {
    // In the order a new player meets them; a returning one skips the consent moments.
    moments_ = {
        {"first frame", [](platform::Runtime&) { return true; }},
        {"start-up art", [](platform::Runtime& r) { return shown(r, "Canvas/Backdrop"); }},
        {"\"Preparing your game...\"",
         [](platform::Runtime& r) { return shown(r, "Canvas/ConsentScreen"); }},
        {"consent dialog", [](platform::Runtime& r) { return shown(r, "AdOverlay/Consent"); }},
        {"splash", [](platform::Runtime& r) { return shown(r, "Canvas/SplashScreen"); }},
        {"main menu",
         [](platform::Runtime& r) { return r.scenes().activeSceneName() == "MainMenu"; }},
    };
}

int StartupLog::msSinceStart() const {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
}

void StartupLog::framePresented(platform::Runtime& runtime) {
    if (done()) return;
    const int ms = msSinceStart();
    // Later moments are tried even while an earlier one is missing: with consent skipped, next_
    // waits at 2 while the splash at 4 is logged, then the main menu moves it to 6.
    for (size_t i = next_; i < moments_.size(); ++i) {
        Moment& m = moments_[i];
        if (m.logged || !m.seen(runtime)) continue;
        m.logged = true;
        platform::Log::info("Start-up: " + m.label + " shown " + std::to_string(ms) +
                            " ms after start");
    }
    // The main menu ends the start-up: moments not met by then (consent known) never come.
    if (moments_.back().logged) next_ = moments_.size();
    while (next_ < moments_.size() && moments_[next_].logged) ++next_;
}

}  // namespace app
