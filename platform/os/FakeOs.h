#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LinkPolicy.h"
#include "Os.h"

namespace platform::os {

struct LinkCall {
    std::string url;
    bool opened = false;  // what openUrl returned: the policy let it through
};

// The system for tests: a clock that moves only when told, settable reachability and screen,
// and a record of every link, share and quit. Links pass the same policy as the real system.
class FakeOs : public Os {
public:
    // 2025-06-15 12:00:00, reachable over the local area, 1280×720.
    FakeOs();

    DateTime now() const override { return DateTime::fromLocalSeconds(clock_); }
    void setNow(const DateTime& t) { clock_ = t.localSeconds(); }
    // False, with the clock unchanged, for a date that does not exist.
    bool setNow(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void advanceSeconds(int64_t seconds) override { clock_ += seconds; }
    void advanceHours(int64_t hours) { clock_ += hours * 3600; }
    void advanceDays(int64_t days) { clock_ += days * 86400; }

    Reachability reachability() const override { return reachability_; }
    void setReachability(Reachability r) { reachability_ = r; }

    LinkPolicy& linkPolicy() { return links_; }
    bool openUrl(std::string_view url) override;
    const std::vector<LinkCall>& links() const { return linkCalls_; }

    void share(const ShareText& share) override { shares_.push_back(share); }
    const std::vector<ShareText>& shares() const { return shares_; }

    void quit() override { ++quitCalls_; }
    bool quitRequested() const override { return quitCalls_ > 0; }
    int quitCalls() const { return quitCalls_; }

    ScreenSize screenSize() const override { return screen_; }
    void setScreenSize(ScreenSize size) { screen_ = size; }
    void setSleepMode(SleepMode mode) override { sleep_ = mode; }
    SleepMode sleepMode() const override { return sleep_; }

private:
    int64_t clock_;
    Reachability reachability_ = Reachability::ViaLocalArea;
    LinkPolicy links_;
    std::vector<LinkCall> linkCalls_;
    std::vector<ShareText> shares_;
    int quitCalls_ = 0;
    ScreenSize screen_{1280, 720};
    SleepMode sleep_ = SleepMode::SystemSetting;
};

}  // namespace platform::os
