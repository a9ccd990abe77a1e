/*
 * Sends log lines through one replaceable sink, guarded by one mutex. Log::write holds that mutex
 * while the sink runs, so a sink must not log through Log or call setSink, or it would deadlock.
 * LogCapture installs a sink that appends to its own list, and its readers take the same mutex.
 * Nested captures must end in reverse order, because each puts back the sink it found.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
// The analytics worker may log from its own thread, so the sink is guarded.
std::mutex& sinkMutex() {
    // Made on first use, so logging works even during another file's static initialisation.
    static std::mutex m;
    return m;
}
Log::Sink& sink() {
    static Log::Sink s = &Log::writeToStderr;
    return s;
}
}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::lock_guard lock(sinkMutex());
    // An empty sink drops the line.
    if (sink()) sink()(line);
}

Log::Sink Log::setSink(Sink s) {
    std::lock_guard lock(sinkMutex());
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void Log::writeToStderr(const LogLine& line) {
    // The level is printed with an explicit length because a string_view need not end in a null
    // character.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(toString(line.level).size()),
                 toString(line.level).data(), line.text.c_str());
}

LogCapture::LogCapture(bool alsoToStderr) : echo_(alsoToStderr) {
    // The sink holds this, so the capture must stay at one address while installed. Echoed lines
    // go straight to stderr, not to the previous sink.
    previous_ = Log::setSink([this](const LogLine& line) {
        lines_.push_back(line);
        if (echo_) Log::writeToStderr(line);
    });
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(previous_));
}

bool LogCapture::contains(std::string_view fragment) const {
    // Takes no lock itself: countContaining does, and the mutex cannot be locked twice by one
    // thread.
    return countContaining(fragment) > 0;
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(sinkMutex());
    return lines_;
}

void LogCapture::clear() {
    std::lock_guard lock(sinkMutex());
    lines_.clear();
}

size_t LogCapture::count(LogLevel level) const {
    std::lock_guard lock(sinkMutex());
    size_t n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

size_t LogCapture::countContaining(std::string_view fragment) const {
    std::lock_guard lock(sinkMutex());
    size_t n = 0;
    for (const auto& l : lines_) n += l.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace platform
