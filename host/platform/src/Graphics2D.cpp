#include "Graphics2D.h"

#include "Internal.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <cstdio>

namespace {

// The headless context: a pbuffer on Mesa's surfaceless platform, which needs no display server.
struct Pbuffer {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};
Pbuffer s_pbuffer;
// The provider that made the current context: it presents and destroys it, even if the host has
// since set another one.
standin::SurfaceProvider* s_provider = nullptr;

void destroyPbuffer() {
    if (s_pbuffer.display != EGL_NO_DISPLAY) {
        eglMakeCurrent(s_pbuffer.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s_pbuffer.context != EGL_NO_CONTEXT) {
            eglDestroyContext(s_pbuffer.display, s_pbuffer.context);
        }
        if (s_pbuffer.surface != EGL_NO_SURFACE) {
            eglDestroySurface(s_pbuffer.display, s_pbuffer.surface);
        }
        // The display stays initialised for the process: terminating it unloads the driver, whose
        // process-long allocations then show up as leaks of an unknown module.
        eglReleaseThread();
    }
    s_pbuffer = Pbuffer();
}

bool createPbuffer(int width, int height) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        std::fprintf(stderr, "[platform] CGraphics2D: eglGetPlatformDisplayEXT is missing\n");
        return false;
    }
    s_pbuffer.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (s_pbuffer.display == EGL_NO_DISPLAY || !eglInitialize(s_pbuffer.display, nullptr, nullptr)) {
        std::fprintf(stderr, "[platform] CGraphics2D: no surfaceless EGL display (0x%x)\n", eglGetError());
        s_pbuffer.display = EGL_NO_DISPLAY;
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    bool ok = eglBindAPI(EGL_OPENGL_ES_API) &&
              eglChooseConfig(s_pbuffer.display, configAttributes, &config, 1, &configs) && configs > 0;
    if (ok) {
        s_pbuffer.surface = eglCreatePbufferSurface(s_pbuffer.display, config, surfaceAttributes);
        s_pbuffer.context = eglCreateContext(s_pbuffer.display, config, EGL_NO_CONTEXT, contextAttributes);
        ok = s_pbuffer.surface != EGL_NO_SURFACE && s_pbuffer.context != EGL_NO_CONTEXT &&
             eglMakeCurrent(s_pbuffer.display, s_pbuffer.surface, s_pbuffer.surface, s_pbuffer.context);
    }
    if (!ok) {
        std::fprintf(stderr, "[platform] CGraphics2D: cannot make a %dx%d GL ES 1.1 pbuffer (0x%x)\n", width,
                     height, eglGetError());
        destroyPbuffer();
    }
    return ok;
}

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
    const bool ok = provider != nullptr ? provider->create(width, height) : createPbuffer(width, height);
    if (!ok) {
        return false;
    }
    m_provided = provider != nullptr;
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
    if (m_provided) {
        s_provider->present();
    } else {
        glFlush();
    }
}

void CGraphics2D::cleanup() {
    if (!m_initialised) {
        return;
    }
    if (m_provided) {
        s_provider->destroy();
        s_provider = nullptr;
    } else {
        destroyPbuffer();
    }
    m_initialised = false;
    m_provided = false;
    m_width = 0;
    m_height = 0;
}

bool CGraphics2D::isInitialised() const { return m_initialised; }
int CGraphics2D::width() const { return m_width; }
int CGraphics2D::height() const { return m_height; }
