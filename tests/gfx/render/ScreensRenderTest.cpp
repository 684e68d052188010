// Whole frames through the screens manager and the cameras: drawing order, the two-screen layout and
// a fade read back from the display.
#include "RenderSupport.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/Wiper.h"
#include "platform/frame/BrightnessOverlay.h"
#include "platform/vblank/Interrupts.h"

#include <string>
#include <vector>

namespace {

using dslib::Screens;
using gfx_render::Rgba;

// A scene object that draws one solid rectangle and logs its name.
class Box : public dslib::Object {
public:
    Box(std::vector<std::string>* log, const char* name, int x, int y, int size, unsigned short colour)
        : m_log(log), m_name(name), m_x(x), m_y(y), m_size(size), m_colourValue(colour)
    {
    }
    void render() override
    {
        if (m_log)
            m_log->push_back(m_name);
        dslib::drawSolidQuad(m_x, m_y, m_size, m_size, -4096, m_colourValue, 31, 0);
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    int m_x, m_y, m_size;
    unsigned short m_colourValue;
};

constexpr unsigned short kRed15 = 0x001F;
constexpr unsigned short kGreen15 = 0x03E0;
constexpr unsigned short kBlue15 = 0x7C00;

class ScreensRenderTest : public gfx_render::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_previousScreens = theDSLib.m_pScreens;
        theDSLib.m_pScreens = &m_screens;
        m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    }
    void TearDown() override
    {
        theDSLib.m_pScreens = m_previousScreens;
        RenderTest::TearDown();
    }

    void frame()
    {
        m_buffer.beginCommandBuffer();
        m_screens.renderScreens(0);
        m_buffer.endCommandBuffer();
    }

    Screens m_screens;
    Screens* m_previousScreens = nullptr;
};

TEST_F(ScreensRenderTest, ParentsBeforeChildrenAndHigherPriorityOnTop)
{
    std::vector<std::string> log;
    Box parent(&log, "parent", 10, 10, 40, kRed15);
    Box child(&log, "child", 20, 20, 20, kGreen15);
    Box low(&log, "low", 100, 10, 40, kRed15);
    Box high(&log, "high", 120, 10, 40, kBlue15);
    high.setPriority(5);
    low.setPriority(1);
    parent.add(&child);
    dslib::Screen* root = m_screens.m_topScreen;
    root->add(&low);
    root->add(&parent);
    root->add(&high);

    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "low", "high"}));
    expectPixel(15, 15, Rgba{255, 0, 0, 255});
    expectPixel(30, 30, Rgba{0, 255, 0, 255});   // the child over its parent
    expectPixel(110, 20, Rgba{255, 0, 0, 255});
    expectPixel(130, 20, Rgba{0, 0, 255, 255});  // the higher priority over the lower
    expectPixel(150, 20, Rgba{0, 0, 255, 255});

    // An invisible root draws nothing.
    log.clear();
    glClear(GL_COLOR_BUFFER_BIT);
    root->setVisible(false);
    frame();
    EXPECT_TRUE(log.empty());
    root->setVisible(true);

    root->remove(&low);
    root->remove(&parent);
    root->remove(&high);
}

TEST_F(ScreensRenderTest, TheTopCameraScrollsWhatItDraws)
{
    // Drawing code adds the camera translation: moving the eye by (dx, dy) moves the picture by
    // (-dx, -dy). The primitives draw in screen pixels, so a camera-aware box is drawn by hand here.
    struct Scrolled : dslib::Object {
        void render() override
        {
            const int32_t* t = theDSLib.m_pCommandBuffer->getGlobalModelviewTranslate();
            dslib::drawSolidQuad(50 + (t[0] >> 12), 50 + (t[1] >> 12), 10, 10, 0, kGreen15, 31, 0);
        }
    } scrolled;
    m_screens.m_topScreen->add(&scrolled);
    dslib::Camera3D* top = m_screens.getCamera("camera3dtop");
    top->positionCamera(dslib::basic_uVector<int>(20 << 12, 10 << 12, 5 << 12), dslib::DEFAULT_CAM_LOOKAT,
                        dslib::DEFAULT_CAM_UP);
    frame();
    expectPixel(35, 45, Rgba{0, 255, 0, 255});
    expectPixel(55, 55, Rgba{0, 0, 0, 255});
    m_screens.m_topScreen->remove(&scrolled);
}

TEST_F(ScreensRenderTest, SixteenFrameFadeDimsBySixteenthsAFrame)
{
    dslib::Interrupts::init();
    const int32_t saved = g_screenBrightness;
    g_screenBrightness = 0;
    dslib::Wiper wiper;
    dslib::Wiper* previous = theDSLib.m_pWiper;
    theDSLib.m_pWiper = &wiper;
    Box white(nullptr, "white", 0, 0, 400, 0x7FFF);
    m_screens.m_topScreen->add(&white);

    m_screens.m_topScreen->wipeOut(dslib::Wiper::FADE_TO_BLACK, nullptr);
    wiper.postFrame();
    for (int k = 1; k <= 16; ++k) {
        dslib::vblankHandler();
        frame();
        drawBrightnessOverlay(g_screenBrightness);
        // From 14 on the overlay is drawn opaque (its alpha reaches 0.87).
        const int expected = k >= 14 ? 0 : 255 * (16 - k) / 16;
        EXPECT_NEAR(pixel(100, 100).r, expected, 2) << "frame " << k;
        EXPECT_NEAR(pixel(5, 230).g, expected, 2) << "frame " << k;
        wiper.postFrame();
    }
    EXPECT_TRUE(m_screens.m_topScreen->isWipeReady());

    m_screens.m_topScreen->remove(&white);
    theDSLib.m_pWiper = previous;
    g_screenBrightness = saved;
    dslib::Interrupts::init();
}

// Single display, then the two-screen layout (three roots, each drawn by its camera), then back:
// every root is freed once (the sanitizer run checks the switch).
TEST_F(ScreensRenderTest, SwitchingToTwoScreensAndBack)
{
    std::vector<std::string> log;
    for (int round = 0; round < 2; ++round) {
        m_screens.deinit();
        m_screens.init(Screens::CONFIG_0, Screens::TEMPLATE_0);
        auto* top = new Box(&log, "top", 10, 10, 20, kRed15);
        auto* bottom = new Box(&log, "bottom", 10, 10, 20, kGreen15);
        auto* third = new Box(&log, "third", 40, 10, 20, kBlue15);
        for (dslib::Object* owned : {static_cast<dslib::Object*>(top), static_cast<dslib::Object*>(bottom),
                                     static_cast<dslib::Object*>(third)})
            owned->raiseFlags(dslib::Object::FLAG_OWNED);
        m_screens.m_topScreen->add(top);
        m_screens.m_bottomScreen->add(bottom);
        m_screens.m_thirdScreen->add(third);

        log.clear();
        frame();
        // The third root's objects wait in the top camera's queue for the next drawing pass.
        EXPECT_EQ(log, (std::vector<std::string>{"top", "bottom"})) << round;

        // An invisible root is skipped; the waiting objects draw with the top root's.
        log.clear();
        m_screens.m_bottomScreen->setVisible(false);
        frame();
        EXPECT_EQ(log, (std::vector<std::string>{"top", "third"})) << round;

        m_screens.deinit();
        m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
        auto* single = new Box(&log, "single", 10, 10, 20, kRed15);
        single->raiseFlags(dslib::Object::FLAG_OWNED);
        m_screens.m_topScreen->add(single);
        log.clear();
        frame();
        EXPECT_EQ(log, (std::vector<std::string>{"single"})) << round;
        expectPixel(15, 15, Rgba{255, 0, 0, 255});
    }
}

}  // namespace
