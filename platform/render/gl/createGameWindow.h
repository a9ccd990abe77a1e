#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Color.h"

struct SDL_Window;

namespace platform::render::gl {

// The game's window with an OpenGL 3.3 core context made current on it: the one place windows
// and contexts are made. Starts SDL's video if needed. A hidden window (tests, screenshots) does
// not wait for vertical sync. Null, after one error line saying why, when there is no display or
// no such context. A shown window is filled with `fill` at once, so it shows the game's
// background rather than what the display had there while the game starts.
SDL_Window* createGameWindow(const std::string& title, int width, int height, bool hidden,
                             std::optional<Color> fill = std::nullopt);
// Deletes the window's context and the window. Destroy the renderer first.
void destroyGameWindow(SDL_Window* window);

}  // namespace platform::render::gl
