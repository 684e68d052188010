// The window's frame buffer for the platform's 2D graphics. The module draws off screen, exactly as
// in a headless run; each finished frame is read back and shown in an SDL2 window a whole number of
// times larger, with nearest-neighbour scaling, so the display's pixels stay sharp squares.
#pragma once
#include "WindowScale.h"
#include "standin/HostBridge.h"

#include <SDL.h>

#include <string>

namespace runner {

class WindowSurface : public standin::SurfaceProvider {
public:
    // scale: window pixels per display pixel, for the window's first size.
    explicit WindowSurface(unsigned scale) : m_scale(scale) {}
    ~WindowSurface() override;
    bool create(int width, int height) override;
    void present() override;
    void destroy() override;

    SDL_Window* window() const { return m_window; }
    // Why create failed, when it did.
    const std::string& error() const { return m_error; }
    // The picture's place in the window, in the window's (the mouse's) coordinates.
    PictureRect pictureInWindow() const;

private:
    unsigned m_scale;
    int m_width = 0;
    int m_height = 0;
    standin::PbufferSurface m_offscreen;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::string m_error;
};

}  // namespace runner
