/*
 * Creates an offscreen OpenGL ES 1.x drawing target through EGL on a surfaceless display, so GL
 * calls can render without any window. create binds a display, a pbuffer surface and a context and
 * makes them current on the calling thread. present only flushes queued commands, and destroy
 * undoes create but leaves the display initialised.
 */
#include "standin/HostBridge.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <cstdio>

namespace standin {

PbufferSurface::~PbufferSurface() { destroy(); }

bool PbufferSurface::create(int width, int height) {
    // Dropping any earlier surface first lets create be called again on the same object without
    // leaking the old context.
    destroy();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        std::fprintf(stderr, "[platform] CGraphics2D: eglGetPlatformDisplayEXT is missing\n");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fprintf(stderr, "[platform] CGraphics2D: no surfaceless EGL display (0x%x)\n", eglGetError());
        return false;
    }
    // Stored as soon as it is initialised, so that destroy, called on a later failure, still
    // unbinds and releases the thread.
    m_display = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    // The API is bound before the context is made, since eglCreateContext makes a context for the
    // currently bound API.
    bool ok = eglBindAPI(EGL_OPENGL_ES_API) && eglChooseConfig(display, configAttributes, &config, 1, &configs) &&
              configs > 0;
    if (ok) {
        m_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        ok = m_surface != EGL_NO_SURFACE && m_context != EGL_NO_CONTEXT &&
             eglMakeCurrent(display, m_surface, m_surface, m_context);
    }
    if (!ok) {
        std::fprintf(stderr, "[platform] CGraphics2D: cannot make a %dx%d GL ES 1.1 pbuffer (0x%x)\n", width,
                     height, eglGetError());
        destroy();
    }
    return ok;
}

// A pbuffer has nothing to swap, so presenting means pushing the queued commands to the driver.
void PbufferSurface::present() { glFlush(); }

void PbufferSurface::destroy() {
    if (m_display == nullptr) {
        return;
    }
    // Unbinding first means the context and surface are no longer current when they are destroyed.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != nullptr) {
        eglDestroyContext(m_display, m_context);
    }
    if (m_surface != nullptr) {
        eglDestroySurface(m_display, m_surface);
    }
    // The display stays initialised for the process: terminating it unloads the driver, whose
    // process-long allocations then show up as leaks of an unknown module.
    eglReleaseThread();
    m_display = nullptr;
    m_surface = nullptr;
    m_context = nullptr;
}

}  // namespace standin
