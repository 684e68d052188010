#include "WindowSurface.h"

namespace runner {

WindowSurface::~WindowSurface() { destroy(); }

bool WindowSurface::create(int width, int height) {
    if (m_window) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        if (w == width && h == height) return SDL_GL_MakeCurrent(m_window, m_context) == 0;
        destroy();
    }
    m_window = SDL_CreateWindow("Bowshop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!m_window) {
        m_error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        m_error = std::string("cannot make an OpenGL ES 1.1 context: ") + SDL_GetError();
        destroy();
        return false;
    }
    // Vertical sync sets the loop's pace where the display has one; the module paces itself anyway.
    SDL_GL_SetSwapInterval(1);
    return true;
}

void WindowSurface::present() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

void WindowSurface::destroy() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
}

}  // namespace runner
