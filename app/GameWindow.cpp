#include "GameWindow.h"

#include <SDL.h>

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
    w->window_ = platform::render::gl::createGameWindow(settings.title, settings.size.x,
                                                        settings.size.y, settings.hidden);
    if (!w->window_) {
        error = std::string("no OpenGL 3.3 window (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->vsync_ = SDL_GL_GetSwapInterval() != 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        w->refreshHz_ = mode.refresh_rate;
    w->lastPresent_ = std::chrono::steady_clock::now();
    return w;
}

GameWindow::~GameWindow() {
    platform::render::gl::destroyGameWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string GameWindow::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

glm::ivec2 GameWindow::drawableSize() const {
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 GameWindow::windowSize() const {
    glm::ivec2 s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

void GameWindow::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        platform::Log::warning(std::string("Window: fullscreen could not be toggled (") +
                               SDL_GetError() + ")");
}

void GameWindow::present(bool slow) {
    using Clock = std::chrono::steady_clock;
    SDL_GL_SwapWindow(window_);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (slow ? 20 : refreshHz_)));
    // A swap that waited for vsync took most of a period already; only a quick one sleeps, so
    // jitter never makes a real vsync miss its slot.
    const auto since = Clock::now() - lastPresent_;
    if (since < period * 3 / 4 || (slow && since < period))
        std::this_thread::sleep_until(lastPresent_ + period);
    lastPresent_ = Clock::now();
}

}  // namespace app
