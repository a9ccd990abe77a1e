/*
 * Stamps named events with a time and keeps them in events_, also appending them to a JSON-lines
 * file when file_ is set. logEvent and defaultApp both call write and then push_back under mutex_,
 * so file and list share one order. The dependency check runs apart from this, on a worker thread
 * that reports the status copied when the check began. checker_ is not covered by mutex_, so
 * checks and waits belong on one thread.
 */
#include "Analytics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/os/Os.h"
#include "platform/runtime/Log.h"

namespace platform::analytics {

namespace {

std::string nowText() {
    if (os::Os::hasCurrent()) return os::Os::current().now().toString();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so threads logging at the same time do not share
    // a result.
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

}  // namespace

std::string_view toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "available";
        case DependencyStatus::UnavailableDisabled:
            return "unavailable (disabled)";
        case DependencyStatus::UnavailableMissing:
            return "unavailable (missing)";
        case DependencyStatus::UnavailableUpdating:
            return "unavailable (updating)";
        case DependencyStatus::UnavailablePermission:
            return "unavailable (permission)";
        case DependencyStatus::UnavailableOther:
            return "unavailable";
    }
    return "unavailable";
}

Analytics::Analytics(std::filesystem::path dataFolder) : file_(dataFolder / "analytics.jsonl") {
    std::error_code ec;
    // A folder we cannot make shows up as a write failure on the first event.
    std::filesystem::create_directories(dataFolder, ec);
}

Analytics::Analytics() = default;

Analytics::Analytics(Unlisted u) : CurrentInstance(u), idle_(true) {}

Analytics::~Analytics() {
    // Destroying a std::thread that is still joinable ends the program. The join can last as long
    // as the check's delay and callback.
    waitForDependencyCheck();
}

Analytics& Analytics::current() {
    if (Analytics* a = currentOrNull()) return *a;
    static Analytics idle{Unlisted{}};
    return idle;
}

bool Analytics::hasCurrent() {
    return currentOrNull() != nullptr;
}

void Analytics::setDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(mutex_);
    dependencyStatus_ = status;
}

void Analytics::setDependencyCheckDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    checkDelay_ = delay;
}

void Analytics::waitForDependencyCheck() {
    // A thread cannot join itself, so a callback must not call this or start another check.
    if (checker_.joinable()) checker_.join();
}

void Analytics::checkAndFixDependencies(std::function<void(DependencyStatus)> callback) {
    if (idle_) {
        // Nobody to ask: the answer never comes, and the game stays without analytics.
        Log::warning("Analytics: no analytics service is running");
        return;
    }
    // Assigning over a joinable std::thread would end the program. The earlier callback has
    // therefore returned before the next check starts.
    waitForDependencyCheck();
    DependencyStatus status;
    std::chrono::milliseconds delay;
    {
        // The worker gets copies, so later setter calls affect only the next check, and no lock is
        // held during the sleep.
        std::lock_guard lock(mutex_);
        status = dependencyStatus_;
        delay = checkDelay_;
    }
    checker_ = std::thread([callback = std::move(callback), status, delay] {
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        if (callback) callback(status);
    });
}

bool Analytics::defaultApp() {
    std::lock_guard lock(mutex_);
    if (up_) return true;
    // Set under the same lock as the test above, so concurrent calls record one session start
    // between them.
    up_ = true;
    // Like a real service, bringing the app instance up records a session of its own accord.
    AnalyticsEvent e{std::string(kSessionStart), nowText(), nlohmann::json{{"automatic", true}}};
    if (file_) write(e);
    events_.push_back(std::move(e));
    return true;
}

bool Analytics::isUp() const {
    std::lock_guard lock(mutex_);
    return up_;
}

void Analytics::logEvent(std::string_view name) {
    logEvent(name, nlohmann::json::object());
}

void Analytics::logEvent(std::string_view name, const nlohmann::json& parameters) {
    if (idle_) return;
    // Parameters that are not an object, such as a list or null, become an empty object; the event
    // itself is still recorded.
    AnalyticsEvent e{std::string(name), nowText(),
                     parameters.is_object() ? parameters : nlohmann::json::object()};
    std::lock_guard lock(mutex_);
    if (file_) write(e);
    events_.push_back(std::move(e));
}

// The caller holds mutex_ and has checked that file_ is set.
void Analytics::write(const AnalyticsEvent& event) {
    // One failure ends file output for this instance, which keeps the warning to one.
    if (writeFailed_) return;
    nlohmann::json line{{"name", event.name}, {"time", event.time}};
    if (!event.parameters.empty()) line["parameters"] = event.parameters;
    std::ofstream out(*file_, std::ios::app);
    if (out) out << line.dump() << '\n';
    // Flushing brings a buffered write error into the stream state before the test below reads it.
    if (out) out.flush();
    if (!out) {
        writeFailed_ = true;
        Log::warning("Analytics: cannot write " + file_->string() +
                     "; events are kept in memory only from now on");
    }
}

std::vector<AnalyticsEvent> Analytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

size_t Analytics::eventCount(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(
        events_.begin(), events_.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

}  // namespace platform::analytics
