/*
 * Checks the CGraphics2D singleton's OpenGL ES 1.1 context. Its size comes from the settings, 200
 * x 150 here, whatever size init() is given. The frame sink gets a frame only at the swapBuffer()
 * after HostBridge::captureNextFrame(), with rows reordered so the top comes first. Without a
 * surface provider the frame buffer makes its own context. With one, the provider creates the
 * surface, presents at each swap and is the one to destroy it at cleanup(). The fixture installs
 * the settings and a sink, and TearDown cleans up before putting them back, so each test starts
 * with no context.
 */
#include "Graphics2D.h"
#include "standin/HostBridge.h"
#include "standin/Settings.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using standin::Frame;
using standin::HostBridge;

namespace {

// The frame buffer at an odd display size, with a sink that keeps the frames handed over.
struct Graphics2DTest : ::testing::Test {
    // The odd size shows whether the context follows the settings or init's argument.
    void SetUp() override {
        standin::Settings settings;
        settings.displayWidth = 200;
        settings.displayHeight = 150;
        standin::Settings::set(settings);
        HostBridge::setFrameSink([this](const Frame& frame) { frames.push_back(frame); });
    }
    void TearDown() override {
        // Cleanup runs first, while this test's provider and settings are still in place.
        CGraphics2D::Instance()->cleanup();
        HostBridge::setFrameSink(nullptr);
        HostBridge::setSurfaceProvider(nullptr);
        standin::Settings::set(standin::Settings());
    }
    // The tests expect 200 x 150, so the 320 and 240 given here never reach the context.
    static bool init(tColorRGBA colour) {
        // The size passed is a hint the platform ignores.
        return CGraphics2D::Instance()->init(tVect2{320 << 16, 240 << 16}, colour, 2, 14);
    }
    // The colour of every pixel when the frame is one colour; nothing otherwise.
    static std::optional<tColorRGBA> uniform(const Frame& frame, int firstRow, int rows) {
        // Frames are 4 bytes per pixel, so a row is width * 4 bytes. Every pixel in rows firstRow
        // to firstRow + rows - 1 is compared with the band's first pixel: 140 rows of a 200-wide
        // frame are 112,000 bytes.
        const size_t stride = static_cast<size_t>(frame.width) * 4;
        const uint8_t* first = frame.rgba.data() + stride * static_cast<size_t>(firstRow);
        for (size_t i = 0; i < stride * static_cast<size_t>(rows); i += 4) {
            if (std::memcmp(first + i, first, 4) != 0) {
                return std::nullopt;
            }
        }
        return tColorRGBA{first[0], first[1], first[2], first[3]};
    }
    std::vector<Frame> frames;
};

// An empty optional, meaning the band was not one colour, never matches.
bool same(const std::optional<tColorRGBA>& got, tColorRGBA expected) {
    return got && got->r == expected.r && got->g == expected.g && got->b == expected.b && got->a == expected.a;
}

}  // namespace

// The EGL surface, the GL viewport and the singleton must all report the settings' size. The
// version string must name the ES 1.1 common profile.
TEST_F(Graphics2DTest, ContextHasTheDisplaySizeOfTheSettings) {
    ASSERT_TRUE(init({255, 255, 255, 255}));
    CGraphics2D* graphics = CGraphics2D::Instance();
    EXPECT_TRUE(graphics->isInitialised());
    EXPECT_EQ(graphics->width(), 200);
    EXPECT_EQ(graphics->height(), 150);
    EGLint width = 0, height = 0;
    ASSERT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_WIDTH, &width);
    eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_HEIGHT, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 150);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).find("OpenGL ES-CM 1.1"),
              std::string::npos);
}

TEST_F(Graphics2DTest, SwapHandsTheClearedFrameOverTopRowFirstWhenAsked) {
    const tColorRGBA colour{10, 20, 30, 255};
    ASSERT_TRUE(init(colour));
    const uint64_t clears = HostBridge::clearCount();
    const uint64_t swaps = HostBridge::swapCount();
    CGraphics2D* graphics = CGraphics2D::Instance();
    graphics->clearBuffer();
    graphics->swapBuffer();
    // A swap without a capture request hands nothing to the sink.
    EXPECT_TRUE(frames.empty()) << "no capture without a request";

    graphics->clearBuffer();
    // GL's bottom ten rows in another colour: they must arrive as the frame's last rows.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 200, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    HostBridge::captureNextFrame();
    graphics->swapBuffer();
    graphics->clearBuffer();
    graphics->swapBuffer();
    // The request covers only the next swap: the third swap adds no frame.
    ASSERT_EQ(frames.size(), 1u) << "one request, one frame";
    const Frame& frame = frames[0];
    EXPECT_EQ(frame.width, 200);
    EXPECT_EQ(frame.height, 150);
    ASSERT_EQ(frame.rgba.size(), 200u * 150u * 4u);
    EXPECT_TRUE(same(uniform(frame, 0, 140), colour));
    EXPECT_TRUE(same(uniform(frame, 140, 10), tColorRGBA{255, 0, 0, 255}));
    // Three clearBuffer() calls and three swapBuffer() calls each raise their counter by 3. The
    // direct glClear does not count.
    EXPECT_EQ(HostBridge::clearCount() - clears, 3u);
    EXPECT_EQ(HostBridge::swapCount() - swaps, 3u);
}

// A second init() keeps the current context but takes its clear colour. cleanup() releases the
// context, after which readFrame() is empty and a fresh init() works again.
TEST_F(Graphics2DTest, SecondInitKeepsTheContextAndCleanupAllowsANewOne) {
    ASSERT_TRUE(init({0, 0, 0, 255}));
    const EGLContext first = eglGetCurrentContext();
    ASSERT_TRUE(init({0, 255, 0, 255}));
    EXPECT_EQ(eglGetCurrentContext(), first);
    CGraphics2D::Instance()->clearBuffer();
    EXPECT_TRUE(same(uniform(HostBridge::readFrame(), 0, 150), tColorRGBA{0, 255, 0, 255}))
        << "the second init's colour clears";
    CGraphics2D::Instance()->cleanup();
    EXPECT_FALSE(CGraphics2D::Instance()->isInitialised());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_TRUE(HostBridge::readFrame().rgba.empty());
    CGraphics2D::Instance()->clearBuffer();  // harmless without a context
    CGraphics2D::Instance()->swapBuffer();
    ASSERT_TRUE(init({0, 0, 255, 255}));
    CGraphics2D::Instance()->clearBuffer();
    EXPECT_TRUE(same(uniform(HostBridge::readFrame(), 0, 150), tColorRGBA{0, 0, 255, 255}));
}

namespace {

// A window's stand-in: makes its own surfaceless pbuffer and counts what the frame buffer asks.
struct FakeProvider : standin::SurfaceProvider {
    // The counts and requested size let the test check what the frame buffer asked of the
    // provider.
    int createdWidth = 0, createdHeight = 0, presents = 0, destroys = 0;
    bool fail = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;

    // The size is recorded before the failure check, so a failing provider still shows what it was
    // asked for.
    bool create(int width, int height) override {
        createdWidth = width;
        createdHeight = height;
        if (fail) {
            return false;
        }
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Mesa's surfaceless platform gives a display with no window system. A pbuffer of the
        // requested size stands in for the window.
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        eglInitialize(display, nullptr, nullptr);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        eglChooseConfig(display, attributes, &config, 1, &count);
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        // Client version 1 asks for an OpenGL ES 1.x context.
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        // Creation counts as successful only when the new context becomes current.
        return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
    }
    void present() override { ++presents; }
    // The context is released from the thread before the context and surface are destroyed.
    void destroy() override {
        ++destroys;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        eglDestroySurface(display, surface);
    }
};

}  // namespace

// With a provider, init asks it for the settings' size, and each swap makes one present() call. A
// captured frame still reaches the sink.
TEST_F(Graphics2DTest, ProviderMakesPresentsAndDestroysTheContext) {
    FakeProvider provider;
    HostBridge::setSurfaceProvider(&provider);
    ASSERT_TRUE(init({40, 80, 120, 255}));
    EXPECT_EQ(provider.createdWidth, 200);
    EXPECT_EQ(provider.createdHeight, 150);
    CGraphics2D::Instance()->clearBuffer();
    HostBridge::captureNextFrame();
    CGraphics2D::Instance()->swapBuffer();
    EXPECT_EQ(provider.presents, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(same(uniform(frames[0], 0, 150), tColorRGBA{40, 80, 120, 255}));
    // The provider that made the context ends it, even if the host has let go of it since.
    HostBridge::setSurfaceProvider(nullptr);
    CGraphics2D::Instance()->cleanup();
    EXPECT_EQ(provider.destroys, 1);

    FakeProvider failing;
    failing.fail = true;
    HostBridge::setSurfaceProvider(&failing);
    // When the provider fails, init() fails and leaves nothing initialised. cleanup() then has
    // nothing to destroy, so destroy() is never called.
    EXPECT_FALSE(init({0, 0, 0, 255}));
    EXPECT_FALSE(CGraphics2D::Instance()->isInitialised());
    CGraphics2D::Instance()->cleanup();
    EXPECT_EQ(failing.destroys, 0);
}
