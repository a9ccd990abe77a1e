#include "GameWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <cstdlib>
#include <thread>

#include "platform/render/gl/createGameWindow.h"
#include "platform/runtime/Log.h"

namespace app {

namespace {

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// SDL reports the size it asked for. Without a window manager a fullscreen switch is never
// carried out, yet SDL goes on reporting the screen's size; the X server knows the real one.
bool realX11Size(SDL_Window* window, glm::ivec2& size) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    size = {a.width, a.height};
    return true;
#else
    (void)window;
    (void)size;
    return false;
#endif
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const Settings& settings, std::string& error) {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!settings.hidden && !driverChosen && !haveDisplay()) {
        error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // A hidden window needs no display at all: EGL draws into memory.
    if (settings.hidden && !haveDisplay() && !driverChosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::unique_ptr<GameWindow> w(new GameWindow);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->ownsVideo_ = true;
    // SDL falls back to drawing into memory when the display cannot be reached: a window
    // nobody could see is no window.
    if (!settings.hidden && !driverChosen) {
        const std::string driver = w->driver();
        if (driver == "offscreen" || driver == "dummy") {
            const char* x = std::getenv("DISPLAY");
            error = std::string("the display could not be reached (DISPLAY=") + (x ? x : "") + ")";
            return nullptr;
        }
    }
    w->window_ = platform::render::gl::createGameWindow(
        settings.title, settings.size.x, settings.size.y, settings.hidden, settings.fill);
    if (!w->window_) {
        error = std::string("no OpenGL 3.3 window (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->swapInterval_ = SDL_GL_GetSwapInterval();
    w->vsync_ = w->swapInterval_ != 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        w->refreshHz_ = frameRateFor(mode.refresh_rate);
    w->lastPresent_ = std::chrono::steady_clock::now();
    return w;
}

int GameWindow::frameRateFor(int reportedHz) {
    constexpr int kUnknown = 60, kFastest = 500;
    if (reportedHz > 0 && reportedHz <= kFastest) return reportedHz;
    if (reportedHz > kFastest)
        platform::Log::info("Window: the display reports " + std::to_string(reportedHz) +
                            " Hz; frames are capped at " + std::to_string(kUnknown));
    return kUnknown;
}

bool GameWindow::copyToClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    platform::Log::warning(std::string("Clipboard: ") + SDL_GetError());
    return false;
}

GameWindow::~GameWindow() {
    platform::render::gl::destroyGameWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string GameWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

// On X11 drawable and window sizes are one and the same, in pixels.
glm::ivec2 GameWindow::drawableSize() const {
    glm::ivec2 s;
    if (!realX11Size(window_, s)) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 GameWindow::windowSize() const {
    glm::ivec2 s;
    if (!realX11Size(window_, s)) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

void GameWindow::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        platform::Log::warning(std::string("Window: fullscreen could not be toggled (") +
                               SDL_GetError() + ")");
}

void GameWindow::present(bool slow) {
    SDL_GL_SwapWindow(window_);
    presentedAt_ = std::chrono::steady_clock::now();
    pace(slow);
}

void GameWindow::skipFrame(bool slow) {
    pace(slow);
}

void GameWindow::setCapped(bool capped) {
    capped_ = capped;
    SDL_GL_SetSwapInterval(capped ? swapInterval_ : 0);
}

void GameWindow::pace(bool slow) {
    using Clock = std::chrono::steady_clock;
    if (!capped_) {
        lastPresent_ = Clock::now();
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (slow ? 20 : refreshHz_)));
    const auto now = Clock::now();
    // A swap that waited for vsync took most of a period already: sleeping more would make it
    // miss its slot. Without vsync (or a frame not swapped) the sleep is the cap.
    const bool waitedForVsync = vsync_ && !slow && now - lastPresent_ >= period * 3 / 4;
    if (!waitedForVsync && now < lastPresent_ + period) {
        std::this_thread::sleep_until(lastPresent_ + period);
        // On the schedule, not on when the sleep ended, so the rate does not drift below the cap.
        lastPresent_ += period;
    } else {
        lastPresent_ = now;
    }
}

}  // namespace app
