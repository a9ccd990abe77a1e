#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/CurrentInstance.h"

namespace platform::analytics {

// What the dependency check finds. Only Available lets the game use the service.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,    // the service is switched off on this device
    UnavailableMissing,     // a part it needs is not installed
    UnavailableUpdating,    // a part it needs is being updated
    UnavailablePermission,  // the game may not use it
    UnavailableOther,
};

std::string_view toString(DependencyStatus status);

struct AnalyticsEvent {
    std::string name;
    std::string time;  // local wall-clock time, "2025-06-15 12:00:00"
    nlohmann::json parameters = nlohmann::json::object();
};

// The analytics service: Analytics::current(). Events are appended as JSON lines
// ({"name": ..., "time": ..., "parameters": {...}}, parameters only when given) to
// analytics.jsonl in the data folder given at construction, and kept in memory (events()).
// The in-memory mode writes no file. A folder that cannot be written costs one warning; the
// events stay in memory.
//
// Times come from the OS seam's clock (platform::os::Os::current().now()). With no service
// running, current() answers with an idle one that drops every event, as the other seams do.
class Analytics : public CurrentInstance<Analytics> {
public:
    // Writes to <dataFolder>/analytics.jsonl (the folder is made if missing).
    explicit Analytics(std::filesystem::path dataFolder);
    // In memory only.
    Analytics();
    // Waits for a dependency check still running.
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    static Analytics& current();
    static bool hasCurrent();

    // Answers on a worker thread (not the caller's, never the main thread), once. The thread
    // is joined by the next check or by the destructor. A handler should only store the
    // answer (an atomic flag) and perhaps log.
    void checkAndFixDependencies(std::function<void(DependencyStatus)> callback);
    // What the check answers (tests simulate an unavailable service), and how long it takes.
    void setDependencyStatus(DependencyStatus status);
    void setDependencyCheckDelay(std::chrono::milliseconds delay);
    // Waits for a running check to finish.
    void waitForDependencyCheck();

    // Brings the service up; true once it is up. Logging works before too: the stand-in has
    // nothing to lose.
    // The event the service records by itself when the app instance comes up.
    static constexpr std::string_view kSessionStart = "session_start";
    bool defaultApp();
    bool isUp() const;

    void logEvent(std::string_view name);
    void logEvent(std::string_view name, const nlohmann::json& parameters);

    // Everything logged so far, in order. Safe from any thread.
    std::vector<AnalyticsEvent> events() const;
    size_t eventCount(std::string_view name) const;
    // Empty in the in-memory mode.
    std::optional<std::filesystem::path> file() const { return file_; }
    bool inMemoryOnly() const { return !file_.has_value(); }

private:
    explicit Analytics(Unlisted u);  // the idle stand-in
    void write(const AnalyticsEvent& event);

    std::optional<std::filesystem::path> file_;
    mutable std::mutex mutex_;
    std::vector<AnalyticsEvent> events_;
    bool up_ = false;
    bool idle_ = false;
    bool writeFailed_ = false;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    std::chrono::milliseconds checkDelay_{0};
    std::thread checker_;
};

}  // namespace platform::analytics
