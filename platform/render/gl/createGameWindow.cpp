/*
 * Opens an SDL window with an OpenGL 3.3 core context current on the calling thread, and closes
 * both again. Failures are logged and give a null window. The context is not returned:
 * destroyGameWindow takes the thread's current one, so the window's context must be current when
 * it is called.
 */
#include "createGameWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/runtime/Log.h"

namespace platform::render::gl {

SDL_Window* createGameWindow(const std::string& title, int width, int height, bool hidden,
                             std::optional<Color> fill) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("window: cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    const Uint32 flags =
        SDL_WINDOW_OPENGL |
        (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Frames of the window's size are drawn straight into it, so it wants a depth buffer; a
    // display without one still gets a window, and the renderer draws into its own buffers.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    for (int depth : {24, 16, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        // The pixel format is settled with the window, so the next depth needs a new one.
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window) {
        Log::error(std::string("window: cannot open a ") + std::to_string(width) + "x" +
                   std::to_string(height) + " OpenGL 3.3 core window: " + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // -1 asks for adaptive sync; where that is refused, 1 waits for each refresh. A hidden window
    // gets 0, no waiting.
    if (hidden || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(hidden ? 0 : 1);
    if (fill && !hidden) {
        glClearColor(fill->r, fill->g, fill->b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    return window;
}

void destroyGameWindow(SDL_Window* window) {
    if (!window) return;
    if (SDL_GLContext context = SDL_GL_GetCurrentContext()) {
        // The context is released from the thread before it is deleted, and deleted before its
        // window goes.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
}

}  // namespace platform::render::gl
