#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Log.h"

namespace platform::os {

// What a mobile platform reports: no network, a mobile data network, or wifi/ethernet.
enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

enum class SleepMode { NeverSleep, SystemSetting };

struct ShareText {
    std::string subject;
    std::string title;
    std::string text;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The operating system as game code sees it: Os::current().now(), .openUrl(...), .quit().
// A backend becomes the current one when constructed and stops being it when destroyed.
class Os : public CurrentInstance<Os> {
public:
    virtual ~Os();
    Os(const Os&) = delete;
    Os& operator=(const Os&) = delete;

    // The live instance; with none, an idle one: a fixed clock, no network, links not opened.
    static Os& current();
    static bool hasCurrent();

    virtual DateTime now() const = 0;
    // Moves the local date and time forward, for a script that plays through days (a daily
    // reward) or into a new year.
    virtual void advanceSeconds(int64_t seconds) = 0;
    virtual Reachability reachability() const = 0;
    // Hands a link to the system browser or store. Links the policy refuses get one warning
    // line and false.
    virtual bool openUrl(std::string_view url) = 0;
    virtual void share(const ShareText& share) = 0;
    // Asks the main loop to end; it reads quitRequested() after each frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    virtual ScreenSize screenSize() const = 0;
    virtual void setSleepMode(SleepMode mode) = 0;
    virtual SleepMode sleepMode() const = 0;
    // Whether the game's window has the player's attention; the app says when it changes.
    bool hasFocus() const { return focused_; }
    void setFocus(bool focused) { focused_ = focused; }

    // A short line the system shows the player for a few seconds, as a phone shows a toast:
    // what a share did, or that a link has nothing to open it. The app shows the newest one.
    void notify(std::string text) {
        notice_ = std::move(text);
        ++noticeCount_;
    }
    const std::string& notice() const { return notice_; }
    uint64_t noticeCount() const { return noticeCount_; }

    // The platform log, so game code need not reach past this seam to write a line.
    void log(LogLevel level, std::string_view text) const { Log::write(level, text); }
    void info(std::string_view text) const { Log::info(text); }
    void warning(std::string_view text) const { Log::warning(text); }
    void error(std::string_view text) const { Log::error(text); }

protected:
    Os() = default;
    explicit Os(Unlisted u) : CurrentInstance(u) {}

private:
    bool focused_ = true;
    std::string notice_;
    uint64_t noticeCount_ = 0;
};

}  // namespace platform::os
