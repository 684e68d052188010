#include "Graphics2D.h"

#include "Internal.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <GLES/gl.h>

namespace {

// The headless frame buffer, used when the host sets no provider. Never destroyed: a context still
// made at exit is not taken down during static destruction, after EGL itself may have gone.
standin::PbufferSurface& headless() {
    static standin::PbufferSurface* surface = new standin::PbufferSurface();
    return *surface;
}
// The provider that made the current context: it presents and destroys it, even if the host has
// since set another one.
standin::SurfaceProvider* s_provider = nullptr;

}  // namespace

CGraphics2D* CGraphics2D::Instance() {
    static CGraphics2D graphics;
    return &graphics;
}

bool CGraphics2D::init(const tVect2& size, const tColorRGBA& clearColor, int layers, int flags) {
    m_clearColor = clearColor;
    if (m_initialised) {
        return true;
    }
    // The size passed is only a layout hint on this platform: the display decides.
    const standin::Settings& settings = standin::Settings::current();
    const int width = settings.displayWidth;
    const int height = settings.displayHeight;
    standin::SurfaceProvider* provider = standin::HostBridge::surfaceProvider();
    if (provider == nullptr) {
        provider = &headless();
    }
    if (!provider->create(width, height)) {
        return false;
    }
    s_provider = provider;
    m_width = width;
    m_height = height;
    m_initialised = true;
    glViewport(0, 0, width, height);
    return true;
}

void CGraphics2D::clearBuffer() {
    standin::detail::countClear();
    if (!m_initialised) {
        return;
    }
    glClearColor(m_clearColor.r / 255.0f, m_clearColor.g / 255.0f, m_clearColor.b / 255.0f, m_clearColor.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGraphics2D::swapBuffer() {
    standin::detail::countSwap();
    if (!m_initialised) {
        return;
    }
    // The frame is read before presenting: after a window's swap the back buffer is undefined.
    if (standin::detail::takeCaptureRequest()) {
        standin::detail::deliverFrame(standin::HostBridge::readFrame());
    }
    s_provider->present();
}

void CGraphics2D::cleanup() {
    if (!m_initialised) {
        return;
    }
    s_provider->destroy();
    s_provider = nullptr;
    m_initialised = false;
    m_width = 0;
    m_height = 0;
}

bool CGraphics2D::isInitialised() const { return m_initialised; }
int CGraphics2D::width() const { return m_width; }
int CGraphics2D::height() const { return m_height; }
