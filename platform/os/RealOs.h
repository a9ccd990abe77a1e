#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LinkPolicy.h"
#include "Os.h"

namespace platform::os {

// The desktop system. Links go to `xdg-open`, started directly with an argument vector (never
// through a shell); one that cannot be opened (no handler for its scheme here) is told in a
// notice. Share copies the text to the clipboard the window gives; without one (headless) it
// writes `shared.txt` in the data folder (or, without one, to the log). Reachability, screen
// size and sleep mode are settings the app and the window backend keep up to date; nothing
// probes the network.
class RealOs : public Os {
public:
    static constexpr const char* kOpener = "xdg-open";
    static constexpr const char* kShareFile = "shared.txt";
    static constexpr const char* kCopiedNotice = "Copied to the clipboard";
    static constexpr const char* kSavedNotice = "Saved to shared.txt";
    static constexpr const char* kNoOpenerNotice = "Nothing on this computer can open this link";
    // Puts text on the system clipboard; false when it could not.
    using Clipboard = std::function<bool(const std::string& text)>;

    explicit RealOs(std::filesystem::path dataDirectory = {});
    ~RealOs() override;

    // The system clock, plus what advanceSeconds added.
    DateTime now() const override;
    void advanceSeconds(int64_t seconds) override { offset_ += seconds; }

    Reachability reachability() const override { return reachability_; }
    void setReachability(Reachability r) { reachability_ = r; }

    LinkPolicy& linkPolicy() { return links_; }
    bool openUrl(std::string_view url) override;

    void share(const ShareText& share) override;
    void setClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }

    // Once a frame: collects openers that have finished, so a failed one is told at once.
    void poll() {
        if (!openers_.empty()) collectOpeners();
    }

    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

    ScreenSize screenSize() const override { return screen_; }
    void setScreenSize(ScreenSize size) { screen_ = size; }
    void setSleepMode(SleepMode mode) override { sleep_ = mode; }
    SleepMode sleepMode() const override { return sleep_; }

    // Waits up to `timeout` for started openers to exit; true when none is left. Openers are
    // otherwise collected, without waiting, whenever another link opens.
    bool waitForOpeners(std::chrono::milliseconds timeout);

private:
    struct Opener {
        pid_t pid;
        std::string url;
    };
    void collectOpeners();

    std::filesystem::path dataDirectory_;
    int64_t offset_ = 0;
    Reachability reachability_ = Reachability::ViaLocalArea;
    LinkPolicy links_;
    bool quit_ = false;
    ScreenSize screen_{1280, 720};
    SleepMode sleep_ = SleepMode::SystemSetting;
    std::vector<Opener> openers_;
    Clipboard clipboard_;
};

}  // namespace platform::os
