/*
 * Checks the global table that both the library and the game reach, under the names theDSLib and
 * the. postInitCommon and preGame each create their service objects in a fixed slot order and skip
 * slots that are already filled. Deinit deletes them in a fixed reverse order, and initialize
 * nulls every slot. The table's trace hook feeds created and deleted slot numbers into two
 * vectors, so each test compares call order directly. The fixture zeroes the table before each
 * test, and afterwards leaves through exitGame when a game exists, or through deinit otherwise.
 */
#include "dslib/core/GlobalTable.h"
#include "dslib/resource/CarvossaSystemResourceFactory.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/input/Input.h"
#include "game/shell/Globals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dslib::GlobalTable;

// Slot numbers in the order the table reports creating them; g_deleted holds deletions the same
// way.
std::vector<unsigned> g_created;
std::vector<unsigned> g_deleted;

// The table calls this with true on creation and false on deletion.
void trace(unsigned slot, bool created)
{
    (created ? g_created : g_deleted).push_back(slot);
}

// Every test starts from a zeroed global object and leaves it zeroed.
class GlobalTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        the.initialize();
        g_created.clear();
        g_deleted.clear();
        // The hook is installed after initialize and the clears, so the vectors hold only what the
        // test itself triggers.
        GlobalTable::ms_traceHook = &trace;
    }

    void TearDown() override
    {
        // Unhooked first, so teardown deletions are not recorded.
        GlobalTable::ms_traceHook = nullptr;
        if (the.m_pGame != nullptr) {
            the.m_pGame->exitGame();
        }
        // Runs even after exitGame; by then every slot is null, so this pass finds nothing left to
        // delete.
        the.deinit();
    }

    static void expectAllNull()
    {
        // Slots are numbered from 1 to kSlotCount inclusive.
        for (unsigned slot = 1; slot <= GlobalTable::kSlotCount; ++slot) {
            EXPECT_EQ(the.slot(slot), nullptr) << "slot " << slot;
        }
        EXPECT_EQ(the.m_pGame, nullptr);
        EXPECT_EQ(the.m_pSave, nullptr);
        EXPECT_EQ(the.m_pPlayer, nullptr);
        EXPECT_EQ(the.m_pAchievements, nullptr);
        EXPECT_EQ(the.m_pTouchSparkles, nullptr);
        EXPECT_EQ(the.m_pCutscene, nullptr);
    }
};

// The creation order of postInitCommon.
const std::vector<unsigned> kPostInitCommonOrder = {
    GlobalTable::kInput,           GlobalTable::kConsoleManager,
    GlobalTable::kTimers,          GlobalTable::kFileMan,
    GlobalTable::kFileResourceFactory, GlobalTable::kCarvSound,
    GlobalTable::kCarvossaSystemResourceFactory, GlobalTable::kCommandBufferGLES,
    GlobalTable::kResourceManager, GlobalTable::kLocalization,
    GlobalTable::kStrings,         GlobalTable::kDmaList,
};

// The creation order of preGame.
const std::vector<unsigned> kPreGameOrder = {
    GlobalTable::kSound,          GlobalTable::kCamera2D,        GlobalTable::kTilesetManager,
    GlobalTable::kBackground,     GlobalTable::kBGManager,       GlobalTable::kOamManager,
    GlobalTable::kOamPaletteManager, GlobalTable::kSpriteVramManager, GlobalTable::kTextureVramManager,
    GlobalTable::kTexturePlttVramManager, GlobalTable::kSpacePartition, GlobalTable::kVectorCollision,
    GlobalTable::kObjectCollision, GlobalTable::kWiper,          GlobalTable::kScreens,
    GlobalTable::kLayerScroller,  GlobalTable::kCameraManager,   GlobalTable::kJsonObjectFactory,
};

// The deletion order; the two factories are left to the resource manager once it holds them.
const std::vector<unsigned> kDeinitOrder = {
    GlobalTable::kJsonObjectFactory, GlobalTable::kCameraManager,   GlobalTable::kLayerScroller,
    GlobalTable::kScreens,           GlobalTable::kWiper,           GlobalTable::kObjectCollision,
    GlobalTable::kVectorCollision,   GlobalTable::kSpacePartition,  GlobalTable::kConsoleManager,
    GlobalTable::kTexturePlttVramManager, GlobalTable::kTextureVramManager, GlobalTable::kSpriteVramManager,
    GlobalTable::kOamPaletteManager, GlobalTable::kOamManager,      GlobalTable::kBGManager,
    GlobalTable::kBackground,        GlobalTable::kTilesetManager,  GlobalTable::kCamera2D,
    GlobalTable::kSound,             GlobalTable::kDmaList,         GlobalTable::kStrings,
    GlobalTable::kLocalization,      GlobalTable::kCommandBufferGLES, GlobalTable::kCarvSound,
    GlobalTable::kResourceManager,   GlobalTable::kFileMan,         GlobalTable::kTimers,
    GlobalTable::kInput,
};

TEST_F(GlobalTableTest, OneObjectUnderBothNames)
{
    EXPECT_EQ(static_cast<void*>(&the), static_cast<void*>(&theDSLib));
    EXPECT_TRUE(the.checkParents());
    EXPECT_TRUE(the.checkSize());
    // The game's globals must be exactly 44 pointers wide.
    EXPECT_EQ(sizeof(game::Globals), 44 * sizeof(void*));
    // A copy elsewhere fails the check, prints the message and is left as it was.
    game::Globals copy = the;
    copy.m_pPlayer = reinterpret_cast<game::Player*>(&copy);
    ::testing::internal::CaptureStdout();
    // initialize runs its sanity checks on the copy, which is not the global object, so it prints
    // the failure and leaves the planted pointer as it was.
    copy.initialize();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Globals sanity checks failed, please see Globals.\n");
    EXPECT_EQ(copy.m_pPlayer, reinterpret_cast<game::Player*>(&copy));
}

TEST_F(GlobalTableTest, CreatesAndDeletesInTheFixedOrder)
{
    theDSLib.postInitCommon();
    EXPECT_EQ(g_created, kPostInitCommonOrder);
    // Start-up hands both factories to the resource manager, system art first.
    theDSLib.m_pResourceManager->appendFactory(theDSLib.m_pSystemResourceFactory);
    theDSLib.m_pResourceManager->appendFactory(theDSLib.m_pFileResourceFactory);

    g_created.clear();
    the.preGame();
    EXPECT_EQ(g_created, kPreGameOrder);
    // preGame fills the library's base-game slot and the game's own slot with one object;
    // persistence and save are likewise one object.
    EXPECT_EQ(theDSLib.m_pBaseGame, the.m_pGame);
    EXPECT_NE(the.m_pGame, nullptr);
    EXPECT_EQ(static_cast<void*>(theDSLib.m_pPersistence), static_cast<void*>(the.m_pSave));
    EXPECT_NE(the.m_pPlayer, nullptr);
    EXPECT_NE(the.m_pAchievements, nullptr);
    EXPECT_NE(the.m_pTouchSparkles, nullptr);
    EXPECT_NE(the.m_pCutscene, nullptr);
    // Never filled: the five unused slots and the host-link channels.
    for (unsigned slot : {1u, 8u, 15u, 20u, 26u, unsigned(GlobalTable::kMCS)}) {
        EXPECT_EQ(the.slot(slot), nullptr) << slot;
    }

    // Leaving the game goes through the hooks to the globals' deinit.
    the.m_pGame->exitGame();
    EXPECT_EQ(g_deleted, kDeinitOrder);
    expectAllNull();
}

// Without appendFactory the resource manager never takes the factories, so deinit deletes them
// itself. File resources go after the command buffer, and system resources go after the sound
// slot.
TEST_F(GlobalTableTest, FactoriesNeverHandedOverAreFreedByTheTable)
{
    theDSLib.postInitCommon();
    theDSLib.deinit();
    std::vector<unsigned> expected = {
        GlobalTable::kConsoleManager, GlobalTable::kDmaList, GlobalTable::kStrings, GlobalTable::kLocalization,
        GlobalTable::kCommandBufferGLES, GlobalTable::kFileResourceFactory, GlobalTable::kCarvSound,
        GlobalTable::kCarvossaSystemResourceFactory, GlobalTable::kResourceManager, GlobalTable::kFileMan,
        GlobalTable::kTimers, GlobalTable::kInput,
    };
    EXPECT_EQ(g_deleted, expected);
    expectAllNull();
}

TEST_F(GlobalTableTest, FilledSlotsKeepTheirObjects)
{
    dslib::Input* input = new dslib::Input();
    theDSLib.m_pInput = input;
    dslib::ResourceManager* resources = new dslib::ResourceManager();
    theDSLib.m_pResourceManager = resources;
    // Input and the resource manager were filled by hand, so postInitCommon keeps those objects
    // and creates two fewer than usual.
    theDSLib.postInitCommon();
    EXPECT_EQ(theDSLib.m_pInput, input);
    EXPECT_EQ(theDSLib.m_pResourceManager, resources);
    EXPECT_EQ(g_created.size(), kPostInitCommonOrder.size() - 2);
    // A second call makes nothing new.
    g_created.clear();
    // Every slot is already filled, so nothing is created; preGame below behaves the same way on
    // its second call.
    theDSLib.postInitCommon();
    EXPECT_TRUE(g_created.empty());
    theDSLib.preGame();
    EXPECT_EQ(g_created, kPreGameOrder);
    g_created.clear();
    theDSLib.preGame();
    EXPECT_TRUE(g_created.empty());
}

TEST_F(GlobalTableTest, InitializeClearsEverything)
{
    theDSLib.postInitCommon();
    dslib::Input* input = theDSLib.m_pInput;
    // The slot is nulled before the delete, so deinit does not delete the same object a second
    // time.
    theDSLib.m_pInput = nullptr;
    delete input;
    theDSLib.deinit();
    the.m_pPlayer = reinterpret_cast<game::Player*>(0x10);
    // initialize nulls the planted non-null player pointer along with every slot.
    the.initialize();
    expectAllNull();
}

}  // namespace
