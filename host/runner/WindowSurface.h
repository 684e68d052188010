// The window's frame buffer for the platform's 2D graphics: an SDL2 window with an OpenGL ES 1.1
// context (through EGL under X11), made when the application initialises its graphics.
#pragma once
#include "standin/HostBridge.h"

#include <SDL.h>

#include <string>

namespace runner {

class WindowSurface : public standin::SurfaceProvider {
public:
    ~WindowSurface() override;
    bool create(int width, int height) override;
    void present() override;
    void destroy() override;

    SDL_Window* window() const { return m_window; }
    // Why create failed, when it did.
    const std::string& error() const { return m_error; }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::string m_error;
};

}  // namespace runner
