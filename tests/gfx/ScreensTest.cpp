// The screens manager's configuration, roots, cameras and tree update (drawing is in the render tests).
#include "GfxTestSupport.h"

#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/OamPaletteManager.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslibi/dslibi.h"
#include "platform/vblank/Interrupts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using dslib::Camera3D;
using dslib::Screen;
using dslib::Screens;
using gfx_test::kOne;
using gfx_test::ScopedSlot;

// Counts update calls, showing whether updateTree reached an object added under a root.
class UpdateProbe : public dslib::Object {
public:
    void update() override { ++m_updates; }
    int m_updates = 0;
};

// The managers the screens manager configures, in the global table for the test.
class ScreensTest : public ::testing::Test {
protected:
    // The managers are declared before their slots, and the slots before m_screens. Members are
    // destroyed in reverse order, so m_screens goes first, while the table still points at live
    // managers.
    dslib::OamManager m_oam;
    dslib::Background m_background;
    dslib::SpriteVramManager m_sprites;
    dslib::OamPaletteManager m_palettes;
    dslib::TextureVramManager m_textures;
    dslib::TexturePlttVramManager m_texturePalettes;
    dslib::BGManager m_bgManager;
    dslib::Wiper m_wiper;
    ScopedSlot<dslib::OamManager> m_s1{theDSLib.m_pOamManager, &m_oam};
    ScopedSlot<dslib::Background> m_s2{theDSLib.m_pBackground, &m_background};
    ScopedSlot<dslib::SpriteVramManager> m_s3{theDSLib.m_pSpriteVramManager, &m_sprites};
    ScopedSlot<dslib::OamPaletteManager> m_s4{theDSLib.m_pOamPaletteManager, &m_palettes};
    ScopedSlot<dslib::TextureVramManager> m_s5{theDSLib.m_pTextureVramManager, &m_textures};
    ScopedSlot<dslib::TexturePlttVramManager> m_s6{theDSLib.m_pTexturePlttVramManager, &m_texturePalettes};
    ScopedSlot<dslib::BGManager> m_s7{theDSLib.m_pBGManager, &m_bgManager};
    ScopedSlot<dslib::Wiper> m_s8{theDSLib.m_pWiper, &m_wiper};
    Screens m_screens;
};

TEST_F(ScreensTest, SingleDisplayInit)
{
    m_oam.initMain();
    // In the single configuration, all three roots are one Screen, and the cameras are created
    // under three fixed names.
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    EXPECT_TRUE(m_screens.m_enabled);
    EXPECT_EQ(m_screens.m_topScreen, m_screens.m_bottomScreen);
    EXPECT_EQ(m_screens.m_topScreen, m_screens.m_thirdScreen);
    ASSERT_EQ(m_screens.m_cameras.size(), 3u);
    EXPECT_EQ(m_screens.m_cameras[0].name, "camera2d");
    EXPECT_EQ(m_screens.m_cameras[1].name, "camera3dtop");
    EXPECT_EQ(m_screens.m_cameras[2].name, "camera3dbottom");
    EXPECT_EQ(m_screens.m_cameras[0].camera.useCount(), 1);
    EXPECT_EQ(m_textures.m_banks, 0u);
    EXPECT_EQ(m_texturePalettes.m_banks, 4u);
    EXPECT_FALSE(m_oam.m_main.m_enabled);  // no sprite-table bank outside bank A
    EXPECT_TRUE(m_background.m_enabled);
    // vramTasks[4] holds the task set for bank index 4, whose name is read from the string table.
    EXPECT_EQ(Screens::ScreensVramTaskString[m_screens.m_vramTasks[4]], std::string("TEXTURE_EXTPAL"));

    Camera3D* flat = m_screens.getCamera(0u);
    EXPECT_EQ(flat->getMode(), Camera3D::MODE_ORTHO);
    // The flat camera's view box is 320 wide and 480 high.
    EXPECT_EQ(flat->getViewBox().maxX, 320 * kOne);
    EXPECT_EQ(flat->getViewBox().maxY, 480 * kOne);
    EXPECT_EQ(flat->getScaleW(), 1024 * kOne);
    EXPECT_EQ(flat->getEye().z, kOne);
    Camera3D* top = m_screens.getCamera("camera3dtop");
    EXPECT_EQ(top->getMode(), Camera3D::MODE_PERSPECTIVE);
    EXPECT_EQ(top->getEye().z, 5 * kOne);
    // Init makes the top 3D camera both the current and the touch camera.
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, top);
    EXPECT_EQ(Camera3D::ms_pTouchCamera, top);

    const Screen* root = m_screens.m_topScreen;
    EXPECT_TRUE(root->getFlags() & 0x10);
    EXPECT_FALSE(root->getFlags() & 0x40);
    EXPECT_EQ(root->getBoundingBox().maxX, (dslib::LCD_WIDTH - 1) * kOne);

    // Deinit clears the cameras and the current camera and disables the managers, but keeps
    // m_config. With no cameras, getCamera(0) gives null.
    m_screens.deinit();
    EXPECT_FALSE(m_screens.m_enabled);
    EXPECT_TRUE(m_screens.m_cameras.empty());
    EXPECT_EQ(Camera3D::ms_pCurrentCamera, nullptr);
    EXPECT_FALSE(m_sprites.m_enabled);
    EXPECT_FALSE(m_background.m_enabled);
    EXPECT_EQ(m_screens.m_config, Screens::CONFIG_SINGLE);
    EXPECT_EQ(m_screens.getCamera(0u), nullptr);
}

TEST_F(ScreensTest, TemplatesAndBanks)
{
    // Template 2 is refused, leaving the screens disabled with no cameras.
    m_screens.init(Screens::CONFIG_SINGLE, static_cast<Screens::ScreensVramTemplate>(2));
    EXPECT_FALSE(m_screens.m_enabled);
    EXPECT_TRUE(m_screens.m_cameras.empty());

    m_screens.init(Screens::CONFIG_0, Screens::TEMPLATE_1);
    // The result ORs the indexes of the matching banks: 0 | 1 = 1, and for NONE 2 | 3 | 7 | 8 =
    // 15.
    EXPECT_EQ(m_screens.getBanksConfiguredFor(Screens::TEXTURE), 1u);  // banks A (0) and B (1)
    EXPECT_EQ(m_screens.getBanksConfiguredFor(Screens::TEXTURE_EXTPAL), 5u);
    EXPECT_EQ(m_screens.getBanksConfiguredFor(Screens::NONE), 2u | 3u | 7u | 8u);

    // A sprite-table task outside bank A switches the sprite tables on.
    m_screens.init(Screens::CONFIG_0, Screens::NONE, Screens::NONE, Screens::OAM_2DB, Screens::NONE, Screens::NONE,
                   Screens::NONE, Screens::NONE, Screens::NONE, Screens::NONE);
    EXPECT_TRUE(m_oam.m_main.m_enabled);
    EXPECT_TRUE(m_oam.m_sub.m_enabled);
    m_screens.init(Screens::CONFIG_0, Screens::OAM_2DA, Screens::NONE, Screens::NONE, Screens::NONE, Screens::NONE,
                   Screens::NONE, Screens::NONE, Screens::NONE, Screens::NONE);
    EXPECT_FALSE(m_oam.m_main.m_enabled);
}

TEST_F(ScreensTest, CameraLookups)
{
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    Camera3D* first = m_screens.getCamera(0u);
    // An index or name that matches nothing falls back to the first camera.
    EXPECT_EQ(m_screens.getCamera(7u), first);
    EXPECT_EQ(m_screens.getCamera("no such camera"), first);
    EXPECT_EQ(m_screens.getCamera("camera3dto"), first);  // exact names only
    EXPECT_EQ(m_screens.getCamera("camera3dbottom"), m_screens.getCamera(2u));
    EXPECT_TRUE(m_screens.hasCamera(2u));
    EXPECT_FALSE(m_screens.hasCamera(3u));
    EXPECT_TRUE(m_screens.hasCamera("camera2d"));
    EXPECT_FALSE(m_screens.hasCamera("camera2"));
    // The new camera's index follows the three default cameras.
    EXPECT_EQ(m_screens.addCamera(Camera3D::MODE_ORTHO, dslib::basic_uBox<int>(), false, "extra"), 3u);
}

// Every configuration has roots of its own; switching deletes each distinct root exactly once
// (the sanitizer run catches a double delete or a leak).
TEST_F(ScreensTest, SwitchingConfigurationsKeepsRootsSound)
{
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    m_screens.deinit();
    m_screens.init(Screens::CONFIG_2, Screens::TEMPLATE_0);
    // The set removes duplicate pointers, so size 3 means three distinct roots.
    std::set<Screen*> roots = {m_screens.m_topScreen, m_screens.m_bottomScreen, m_screens.m_thirdScreen};
    EXPECT_EQ(roots.size(), 3u);
    EXPECT_FALSE(m_screens.m_topScreen->getFlags() & 0x10);
    EXPECT_TRUE(m_screens.m_bottomScreen->getFlags() & 0x10);
    // This configuration's third root is 255 by 192, and its flat camera sees 256 wide.
    EXPECT_EQ(m_screens.m_thirdScreen->getBoundingBox().maxX, 255 * kOne);
    EXPECT_EQ(m_screens.m_thirdScreen->getBoundingBox().maxY, 192 * kOne);
    EXPECT_EQ(m_screens.getCamera(0u)->getViewBox().maxX, 256 * kOne);

    m_screens.deinit();  // clears in configuration 2: three new roots
    roots = {m_screens.m_topScreen, m_screens.m_bottomScreen, m_screens.m_thirdScreen};
    EXPECT_EQ(roots.size(), 3u);
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    EXPECT_EQ(m_screens.m_bottomScreen, m_screens.m_topScreen);
    EXPECT_EQ(m_screens.m_thirdScreen, m_screens.m_topScreen);

    // Straight from one configuration to the other, without a clear in between.
    m_screens.init(Screens::CONFIG_0, Screens::TEMPLATE_0);
    roots = {m_screens.m_topScreen, m_screens.m_bottomScreen, m_screens.m_thirdScreen};
    EXPECT_EQ(roots.size(), 3u);
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    EXPECT_EQ(m_screens.m_bottomScreen, m_screens.m_topScreen);
}

TEST_F(ScreensTest, SwapExchangesTheRootsInTwoScreenLayouts)
{
    m_screens.init(Screens::CONFIG_0, Screens::TEMPLATE_0);
    Screen* top = m_screens.m_topScreen;
    Screen* bottom = m_screens.m_bottomScreen;
    m_screens.m_swapPending = true;
    // setupFrame performs the pending swap and clears the request; flag 0x10 moves to the former
    // top root.
    m_screens.setupFrame();
    EXPECT_EQ(m_screens.m_topScreen, bottom);
    EXPECT_EQ(m_screens.m_bottomScreen, top);
    EXPECT_FALSE(m_screens.m_swapPending);
    EXPECT_FALSE(bottom->m_mainScreen);
    EXPECT_FALSE(top->m_mainScreen);
    EXPECT_FALSE(bottom->getFlags() & 0x10);
    EXPECT_TRUE(top->getFlags() & 0x10);

    // The single display never swaps.
    m_screens.deinit();
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    m_screens.m_swapPending = true;
    Screen* only = m_screens.m_topScreen;
    m_screens.setupFrame();
    EXPECT_EQ(m_screens.m_topScreen, only);
    // With a single root, the request is left pending.
    EXPECT_TRUE(m_screens.m_swapPending);
}

TEST_F(ScreensTest, TreesStandStillWhileAScreenWipesOut)
{
    // Clears the vertical-blank table so the wipe's fade steps only when vblankHandler is called
    // below; the brightness is saved for the end.
    dslib::Interrupts::init();
    const int32_t brightness = g_screenBrightness;
    m_screens.init(Screens::CONFIG_SINGLE, Screens::TEMPLATE_0);
    UpdateProbe probe;
    m_screens.m_topScreen->add(&probe);

    m_screens.updateTree();
    EXPECT_EQ(probe.m_updates, 1);
    m_screens.m_topScreen->wipeOut(dslib::Wiper::FADE_TO_BLACK, nullptr);
    m_wiper.postFrame();
    EXPECT_FALSE(m_screens.m_topScreen->isWipeReady());
    m_screens.updateTree();
    // A wipe-out that is still running holds the tree: the count stays at 1.
    EXPECT_EQ(probe.m_updates, 1);
    // Sixteen blanks finish the fade to black.
    for (int i = 0; i < 16; ++i)
        dslib::vblankHandler();
    EXPECT_TRUE(m_screens.m_topScreen->isWipeReady());
    m_screens.updateTree();
    EXPECT_EQ(probe.m_updates, 2);

    // A wipe-in does not hold the scene.
    m_screens.m_topScreen->wipeIn(dslib::Wiper::FADE_TO_BLACK, nullptr);
    m_wiper.postFrame();
    m_screens.updateTree();
    EXPECT_EQ(probe.m_updates, 3);

    // An inactive root is not updated.
    m_screens.m_topScreen->lowerFlags(0x1);
    m_screens.updateTree();
    EXPECT_EQ(probe.m_updates, 3);
    m_screens.m_topScreen->remove(&probe);
    // Empties the table again and puts the brightness back, leaving both globals as the test found
    // them.
    dslib::Interrupts::init();
    g_screenBrightness = brightness;
}

TEST_F(ScreensTest, OverflowFlag)
{
    Screens::ms_overflow = false;
    // The overflow handler only raises the static flag; the test resets it afterwards.
    vblankOverflow();
    EXPECT_TRUE(Screens::ms_overflow);
    Screens::ms_overflow = false;
}

}  // namespace
