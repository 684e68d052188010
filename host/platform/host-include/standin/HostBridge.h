// What the host program (or a test) does to the platform: deliver touches and buttons, watch for
// the title asking to leave, collect frames for screenshots, choose how the frame buffer is made.
#pragma once
#include "Kelm/InputMPI.h"
#include "standin/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace standin {

// How CGraphics2D gets its GL ES 1.1 context.
struct STANDIN_API SurfaceProvider {
    virtual ~SurfaceProvider();
    // Makes a context current at the given size; false when it cannot.
    virtual bool create(int width, int height) = 0;
    virtual void present() = 0;
    virtual void destroy() = 0;
};

// The off-screen frame buffer: an EGL pbuffer on Mesa's surfaceless platform, which needs no display
// server. CGraphics2D draws into one when the host sets no provider (a headless run); a window that
// shows the frames itself (scaled, say) makes its context with one and presents what it reads back.
class STANDIN_API PbufferSurface : public SurfaceProvider {
public:
    ~PbufferSurface() override;
    bool create(int width, int height) override;
    // Only flushes: nothing shows the buffer.
    void present() override;
    void destroy() override;

private:
    // EGL's display, surface and context handles (kept opaque here so hosts need no EGL headers).
    void* m_display = nullptr;
    void* m_surface = nullptr;
    void* m_context = nullptr;
};

// A frame read back from the frame buffer: RGBA rows, top row first.
struct STANDIN_API Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class STANDIN_API HostBridge {
public:
    // Touch and button records go to the queues registered with their modules now; records for an
    // unregistered queue are dropped, as on the device.
    static void touch(uint16_t state, int16_t x, int16_t y);
    static void buttons(uint32_t held, uint32_t changed);

    // True once the title asked the platform to leave (CAppManager::PopApp).
    static bool exitRequested();
    static void clearExitRequest();

    // The applications the title asked the platform to start (CAppManager::PushApp), oldest first.
    struct AppRequest {
        std::string path;
        std::string arguments;
    };
    static std::vector<AppRequest> pushedApps();
    static void clearPushedApps();

    // A window's surface provider; null (the default) makes an EGL pbuffer without any display.
    static void setSurfaceProvider(SurfaceProvider* provider);
    static SurfaceProvider* surfaceProvider();

    // Called by CGraphics2D::swapBuffer with the frame just finished, when set.
    using FrameSink = std::function<void(const Frame&)>;
    static void setFrameSink(FrameSink sink);
    // Asks the next swapBuffer to read the frame back and hand it to the sink.
    static void captureNextFrame();
    // Reads the current frame buffer now (GL must be current); an empty frame before
    // CGraphics2D::init.
    static Frame readFrame();

    // Counts of the frame-buffer calls, for tests of the application's frame pacing.
    static uint64_t clearCount();
    static uint64_t swapCount();
};

}  // namespace standin
