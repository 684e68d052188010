// The loop with every manager in the engine table, the GL ones included: the order of the managers'
// calls in one frame and in a switch, and the texture cache's idle eviction driven by the frames.
#include <algorithm>

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "../LoopTestSupport.h"
#include "Graphics2D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/Screens.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/scene/RootObject.h"

using dslib::RootObject;
using dslib::TextureVramManager;
using namespace loop_test;

namespace {

using Calls = std::vector<std::string>;

// Graphics are set up once for the whole suite; each test then adds the GL view and the GL
// managers on top of the loop fixture's engine table, and removes them again in reverse order.
class RenderedLoop : public LoopFixture {
protected:
    static void SetUpTestSuite() {
        tVect2 const size = {320 << 16, 240 << 16};
        tColorRGBA const black = {0, 0, 0, 255};
        ASSERT_TRUE(CGraphics2D::Instance()->init(size, black, 2, 14));
    }
    static void TearDownTestSuite() { CGraphics2D::Instance()->cleanup(); }

    // The loop fixture's SetUp comes first, and each install expects a free slot, so a manager
    // left behind by another test fails here.
    void SetUp() override {
        LoopFixture::SetUp();
        DSLIBI_SetupGraphicsView();
        install(theDSLib.m_pCommandBuffer, new dslib::CommandBufferGLES());
        install(theDSLib.m_pTextureVramManager, new TextureVramManager());
        install(theDSLib.m_pScreens, new dslib::Screens());
        install(theDSLib.m_pWiper, new dslib::Wiper());
        // The game's states set the screens up when they are built.
        for (char const* name : {"LoopStateA", "LoopStateB"}) {
            settingsFor(name).initScreens = true;
        }
    }
    // The draw delegate points at a Drawer local to a test body, so it is cleared first; the loop
    // fixture's teardown runs while these managers are still in the table.
    void TearDown() override {
        RootObject::ms_additionalDrawDebugInfoFunc.clear();
        LoopFixture::TearDown();
        uninstall(theDSLib.m_pWiper);
        uninstall(theDSLib.m_pScreens);
        uninstall(theDSLib.m_pTextureVramManager);
        uninstall(theDSLib.m_pCommandBuffer);
    }

    TextureVramManager& cache() { return *theDSLib.m_pTextureVramManager; }
    // The slot index found is discarded; only whether the key is cached counts.
    bool resident(uint32_t key) {
        uint32_t slot = 0;
        return cache().findBlock(key, slot);
    }
    // ~0u stands for "not cached", so an expected count fails on a missing texture instead of
    // reading some other slot.
    uint32_t idleFrames(uint32_t key) {
        uint32_t slot = 0;
        return cache().findBlock(key, slot) ? cache().getSlot(slot).idleFrames : ~0u;
    }

    // Built with the fixture object, before SetUp runs, so the non-GL managers are already in the
    // table when the loop fixture and the GL managers are set up; it is destroyed only after
    // TearDown.
    Managers managers;
};

// The log from the first entry equal to `from` up to and including `to`.
Calls slice(std::string const& from, std::string const& to) {
    // The search for `to` starts at `from`, so `to` must come after it; if either is missing, the
    // result is empty.
    auto const begin = std::find(log().begin(), log().end(), from);
    auto const end = std::find(begin, log().end(), to);
    return end == log().end() ? Calls() : Calls(begin, end + 1);
}

// The scene of the tests: draws one texture every frame, and another one once when asked.
struct Drawer {
    static constexpr uint32_t kEveryFrame = 0x10000040;
    static constexpr uint32_t kOnce = 0x20000080;

    // Runs each frame as the root's extra debug-draw delegate. Adding kEveryFrame on every frame
    // keeps it from going idle; kOnce is added only on the frame after addOnce is set, and
    // lookUpOnce records 0 when the texture is no longer loaded.
    void draw() {
        add(kEveryFrame);
        if (addOnce) {
            onceName = add(kOnce);
            addOnce = false;
        }
        if (lookUpOnce) {
            seenOnce.push_back(cache->textureLoadedGLES(kOnce));
        }
    }
    // An 8 by 8 texture of zeroed bytes, four per pixel; the return value is the GL texture name.
    uint32_t add(uint32_t key) { return cache->addGLES(key, pixels, sizeof pixels, nullptr, GL_UNSIGNED_BYTE, 8, 8, false); }

    TextureVramManager* cache;
    uint8_t pixels[8 * 8 * 4] = {};
    bool addOnce = false;
    bool lookUpOnce = false;
    uint32_t onceName = 0;
    std::vector<uint32_t> seenOnce;
};

} // namespace

// Three frames first let the start state settle, which enables the screens. Clearing the log after
// the trace starts keeps only this frame's entries.
TEST_F(RenderedLoop, AFrameAndASwitchRunTheManagersInOrder) {
    startGame();
    frames(3);
    ASSERT_TRUE(theDSLib.m_pScreens->m_enabled);
    // Managers this game never enables, so that their places in the frame show too.
    theDSLib.m_pTexturePlttVramManager->m_enabled = true;
    theDSLib.m_pOamManager->initMain();
    hooks->frameHooks = true;
    ManagerTrace trace;
    log().clear();
    frame();
    EXPECT_EQ(log(), (Calls{"Screens::setupFrame",
                            "prePreFrame",
                            "CommandBufferGLES::beginCommandBuffer",
                            "DmaList::clear",
                            "BGManager::preFrame",
                            "TilesetManager::preFrame",
                            "SpriteVramManager::clear",
                            "OamPaletteManager::clear",
                            "duringReceive",
                            "TextureVramManager::preFrame",
                            "Persistence::preFrame",
                            "postPreFrame",
                            "updateTreeAlways",
                            "updateTreeDuringState",
                            "LoopStateA.update",
                            "Screens::updateTree",
                            "Background::update",
                            "Screens::renderScreens",
                            "ObjectCollision::update",
                            "VectorCollision::clearFrameLists",
                            "prePostFrame",
                            "TilesetManager::postFrame",
                            "TextureVramManager::postFrame",
                            "TexturePlttVramManager::postFrame",
                            "TextureVramManager::scheduleUploads",
                            "TexturePlttVramManager::scheduleUploads",
                            "OamManager::postFrame",
                            "CommandBufferGLES::endCommandBuffer",
                            "Wiper::postFrame",
                            "postPostFrame",
                            "DmaList::inVBlank"}));

    // A direct change switches inside the pre-frame step, after the save pump.
    log().clear();
    // The state is only requested here; the next frame performs the switch, whose steps are cut
    // out of the log by slice.
    game->setGameState(StateB::ID, nullptr, false);
    frame();
    EXPECT_EQ(slice("Persistence::preFrame", "postPreFrame"),
              (Calls{"Persistence::preFrame", "preTransition", "LoopStateA.destroyed", "postStateDestruction",
                     "LayerScroller::clear", "TilesetManager::clear", "BGManager::clear", "Screens::deinit",
                     "Strings::clear", "ResourceManager::clear", "NewRadioButton::ms_activeRadioButtons.clear",
                     "LoopStateB.built", "postTransition", "postPreFrame"}));
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
}

// kEveryFrame reads 1 after a frame, so the use resets the count and one is added later in the
// same frame. kOnce therefore reads 181 after 180 more frames and is removed at the next
// pre-frame, before draw looks it up.
TEST_F(RenderedLoop, ATextureUnusedFor180FramesIsGoneAtThe181stPreFrame) {
    startGame();
    frames(3);
    Drawer drawer;
    drawer.cache = &cache();
    RootObject::ms_additionalDrawDebugInfoFunc = fastdelegate::MakeDelegate(&drawer, &Drawer::draw);
    drawer.addOnce = true;
    frame(); // frame n: the texture's only use
    ASSERT_TRUE(resident(Drawer::kOnce));
    ASSERT_TRUE(glIsTexture(drawer.onceName));

    frames(180);
    EXPECT_TRUE(resident(Drawer::kOnce));
    EXPECT_EQ(idleFrames(Drawer::kOnce), 181u);
    // Frame n + 181: gone before the scene draws.
    drawer.lookUpOnce = true;
    frame();
    EXPECT_EQ(drawer.seenOnce, std::vector<uint32_t>{0});
    EXPECT_FALSE(resident(Drawer::kOnce));
    EXPECT_FALSE(glIsTexture(drawer.onceName));
    // Used every frame: never idle at a pre-frame step.
    EXPECT_TRUE(resident(Drawer::kEveryFrame));
    EXPECT_EQ(idleFrames(Drawer::kEveryFrame), 1u);

    // A disabled cache is neither aged nor swept by the loop.
    drawer.lookUpOnce = false;
    // With the cache off, the loop neither ages nor sweeps it: kOnce, added again, stays at 0 idle
    // frames through 200 frames.
    cache().m_enabled = false;
    drawer.addOnce = true;
    frames(200);
    EXPECT_TRUE(resident(Drawer::kOnce));
    EXPECT_EQ(idleFrames(Drawer::kOnce), 0u);
}

// The texture is added straight into the cache, outside any draw. After the switch both the slot
// and the GL texture are gone, and the cache is still enabled.
TEST_F(RenderedLoop, ASwitchDeletesEveryTextureAndKeepsTheCacheOn) {
    startGame();
    frames(3);
    uint8_t pixels[8 * 8 * 4] = {};
    uint32_t const name = cache().addGLES(0x30000100, pixels, sizeof pixels, nullptr, GL_UNSIGNED_BYTE, 8, 8, false);
    ASSERT_TRUE(glIsTexture(name));
    game->setGameState(StateB::ID, nullptr, false);
    frame();
    ASSERT_EQ(game->getCurrentState()->getId(), StateB::ID);
    EXPECT_EQ(cache().textureLoadedGLES(0x30000100), 0u);
    EXPECT_EQ(cache().getSlotCount(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_TRUE(cache().m_enabled);
}
