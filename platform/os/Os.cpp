#include "Os.h"

namespace platform::os {

namespace {

// Stands in when nothing was set up, so a component under test that asks the time or opens
// a link neither crashes nor reaches the real system.
class IdleOs : public Os {
public:
    IdleOs() : Os(Unlisted{}) {}
    DateTime now() const override { return *DateTime::make(2000, 1, 1); }
    // Its clock is fixed: it is shared by everything that set nothing up.
    void advanceSeconds(int64_t) override {}
    Reachability reachability() const override { return Reachability::NotReachable; }
    bool openUrl(std::string_view) override {
        Log::info("Os.openUrl: no system set up, link not opened");
        return false;
    }
    void share(const ShareText&) override {}
    void quit() override {}
    bool quitRequested() const override { return false; }
    ScreenSize screenSize() const override { return {1280, 720}; }
    void setSleepMode(SleepMode) override {}
    SleepMode sleepMode() const override { return SleepMode::SystemSetting; }
};

}  // namespace

Os::~Os() = default;

Os& Os::current() {
    if (Os* o = currentOrNull()) return *o;
    static IdleOs idle;
    return idle;
}

bool Os::hasCurrent() {
    return currentOrNull() != nullptr;
}

}  // namespace platform::os
