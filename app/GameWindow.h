#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/runtime/Color.h"

struct SDL_Window;

namespace app {

// The game's window with its GL 3.3 core context, and what the main loop asks of it: sizes,
// fullscreen, and presenting a frame at no more than the display's rate.
class GameWindow {
public:
    struct Settings {
        std::string title = "Dunecrest";
        glm::ivec2 size{1280, 720};
        bool hidden = false;                  // screenshots without a window on screen
        std::optional<platform::Color> fill;  // what a shown window shows before the first frame
    };

    // Null, with `error` saying why, when there is no display to open on.
    static std::unique_ptr<GameWindow> open(const Settings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    glm::ivec2 drawableSize() const;  // pixels, what the renderer fills
    glm::ivec2 windowSize() const;    // points, what mouse coordinates count in
    void toggleFullscreen();
    // Shows the frame. When vsync did not wait (none, or a hidden or minimised window), sleeps
    // out the rest of the display's frame so an idle menu never spins a core; `slow` (the game
    // in the background) caps the rate lower still.
    void present(bool slow = false);
    // When the last present() had handed its frame over, before any wait for the next slot.
    std::chrono::steady_clock::time_point presentedAt() const { return presentedAt_; }
    // Keeps the window's frame as it is and waits out a frame at the same rate.
    void skipFrame(bool slow = false);
    // Uncapped, a frame is shown as soon as it is drawn: no vsync, no sleep (benchmarks).
    void setCapped(bool capped);
    SDL_Window* sdlWindow() const { return window_; }
    int refreshRate() const { return refreshHz_; }
    bool vsync() const { return vsync_; }
    std::string driver() const;  // SDL's video driver: x11, wayland, offscreen
    // The rate frames are capped at for a display that reports `reportedHz`: 60 when it reports
    // none, or thousands of hertz as a virtual display has been seen to.
    static int frameRateFor(int reportedHz);
    // The desktop's clipboard, which the window's video driver holds; false when it refused.
    static bool copyToClipboard(const std::string& text);

private:
    GameWindow() = default;
    void pace(bool slow);

    SDL_Window* window_ = nullptr;  // with its GL context current
    bool ownsVideo_ = false;
    bool vsync_ = false;
    int swapInterval_ = 0;  // as the window opened: 1 vsync, -1 adaptive, 0 none
    bool capped_ = true;
    int refreshHz_ = 60;
    std::chrono::steady_clock::time_point lastPresent_{};
    std::chrono::steady_clock::time_point presentedAt_{};
};

}  // namespace app
