#include "standin/HostBridge.h"

#include "Graphics2D.h"
#include "Internal.h"
#include "standin/Clock.h"

#include <GLES/gl.h>

#include <atomic>
#include <mutex>

namespace standin {

namespace {

std::atomic<bool> s_exitRequested{false};
std::atomic<bool> s_captureNext{false};
std::atomic<uint64_t> s_clears{0};
std::atomic<uint64_t> s_swaps{0};
SurfaceProvider* s_provider = nullptr;
std::mutex s_mutex;
HostBridge::FrameSink s_sink;
std::vector<HostBridge::AppRequest> s_pushedApps;

}  // namespace

SurfaceProvider::~SurfaceProvider() = default;

void HostBridge::touch(uint16_t state, int16_t x, int16_t y) {
    // Value-initialised, so any field not set here is zero.
    Carvossa::Kelm::tTouchData record{};
    record.touchState = state;
    record.x = x;
    record.y = y;
    detail::stamp(record.timeSeconds, record.timeMicroseconds);
    detail::deliverTouch(record);
}

void HostBridge::buttons(uint32_t held, uint32_t changed) {
    Carvossa::Kelm::tButtonData record{};
    record.buttonState = held;
    record.buttonTransition = changed;
    detail::stamp(record.timeSeconds, record.timeMicroseconds);
    detail::setButtonsHeld(held, changed);
    detail::deliverButtons(record);
}

bool HostBridge::exitRequested() { return s_exitRequested.load(); }
void HostBridge::clearExitRequest() { s_exitRequested.store(false); }

std::vector<HostBridge::AppRequest> HostBridge::pushedApps() {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Returns a copy made under the lock, so the caller can walk it while the module records more.
    return s_pushedApps;
}

void HostBridge::clearPushedApps() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_pushedApps.clear();
}

void HostBridge::setSurfaceProvider(SurfaceProvider* provider) { s_provider = provider; }
SurfaceProvider* HostBridge::surfaceProvider() { return s_provider; }

void HostBridge::setFrameSink(FrameSink sink) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_sink = std::move(sink);
}

void HostBridge::captureNextFrame() { s_captureNext.store(true); }

Frame HostBridge::readFrame() {
    Frame frame;
    CGraphics2D* graphics = CGraphics2D::Instance();
    // With no context or a zero size the result is a default Frame with no pixels.
    if (!graphics->isInitialised() || graphics->width() <= 0 || graphics->height() <= 0) {
        return frame;
    }
    frame.width = graphics->width();
    frame.height = graphics->height();
    const size_t stride = static_cast<size_t>(frame.width) * 4;
    std::vector<uint8_t> bottomUp(stride * static_cast<size_t>(frame.height));
    // Alignment 1 keeps rows packed at exactly width*4 bytes, matching stride for any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's first row is the bottom one; frames are handed over top row first.
    frame.rgba.resize(bottomUp.size());
    for (int row = 0; row < frame.height; ++row) {
        // Output row r takes GL row height-1-r: with height 3, row 0 comes from GL row 2 and row 2
        // from GL row 0.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(frame.height - 1 - row)),
                    stride, frame.rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(row)));
    }
    return frame;
}

uint64_t HostBridge::clearCount() { return s_clears.load(); }
uint64_t HostBridge::swapCount() { return s_swaps.load(); }

namespace detail {

void countClear() { ++s_clears; }
void countSwap() { ++s_swaps; }
// exchange reads and clears in one step, so two callers cannot both take one request.
bool takeCaptureRequest() { return s_captureNext.exchange(false); }

void deliverFrame(const Frame& frame) {
    HostBridge::FrameSink sink;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        // The sink is copied under the lock and called outside it, so a sink that calls
        // setFrameSink does not deadlock, and a replacement cannot destroy the function while it
        // runs.
        sink = s_sink;
    }
    if (sink) {
        sink(frame);
    }
}

void setExitRequested() { s_exitRequested.store(true); }

void recordPushedApp(const std::string& path, const std::string& arguments) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_pushedApps.push_back(HostBridge::AppRequest{path, arguments});
}

void stamp(uint32_t& seconds, uint32_t& microseconds) {
    const uint64_t now = Clock::timeOfDayMicros();
    // E.g. 5000123 µs gives 5 s and 123 µs; the seconds keep only the low 32 bits.
    seconds = static_cast<uint32_t>(now / 1000000u);
    microseconds = static_cast<uint32_t>(now % 1000000u);
}

}  // namespace detail
}  // namespace standin
