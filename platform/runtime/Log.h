#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The platform log. Everything, the runtime included, writes here; by default lines go to
// stderr, and a capture replaces the sink for as long as it lives (tests read lines from it).
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Replaces the sink and returns the previous one.
    static Sink setSink(Sink sink);
    static void writeToStderr(const LogLine& line);
};

// Collects log lines while alive; restores the previous sink when destroyed.
class LogCapture {
public:
    explicit LogCapture(bool alsoToStderr = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Copies: the analytics worker may log while the main thread reads.
    std::vector<LogLine> lines() const;
    bool contains(std::string_view fragment) const;
    size_t count(LogLevel level) const;
    size_t countContaining(std::string_view fragment) const;
    void clear();

private:
    std::vector<LogLine> lines_;
    Log::Sink previous_;
    bool echo_;
};

}  // namespace platform
