#include "WindowSurface.h"

namespace runner {

WindowSurface::~WindowSurface() { destroy(); }

bool WindowSurface::create(int width, int height) {
    if (m_window && width == m_width && height == m_height) return m_offscreen.create(width, height);
    destroy();
    m_width = width;
    m_height = height;
    if (!m_offscreen.create(width, height)) {
        m_error = "cannot make the off-screen OpenGL ES 1.1 frame buffer";
        return false;
    }
    m_window = SDL_CreateWindow("Bowshop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width * static_cast<int>(m_scale), height * static_cast<int>(m_scale),
                                SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    // SDL's software renderer draws without a GL context (the window loop asks for that), so the
    // module's context stays current all the time.
    if (m_window) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (m_renderer) {
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    if (!m_texture || SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest) != 0) {
        m_error = std::string("cannot open a window: ") + SDL_GetError();
        destroy();
        return false;
    }
    return true;
}

void WindowSurface::present() {
    m_offscreen.present();
    if (!m_texture) return;
    const standin::Frame frame = standin::HostBridge::readFrame();
    if (frame.width != m_width || frame.height != m_height) return;
    SDL_UpdateTexture(m_texture, nullptr, frame.rgba.data(), frame.width * 4);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(m_renderer, &outputWidth, &outputHeight);
    const PictureRect picture = fitPicture(outputWidth, outputHeight, m_width, m_height);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}

void WindowSurface::destroy() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_offscreen.destroy();
}

PictureRect WindowSurface::pictureInWindow() const {
    int width = 0;
    int height = 0;
    if (m_window) SDL_GetWindowSize(m_window, &width, &height);
    return fitPicture(width, height, m_width, m_height);
}

}  // namespace runner
