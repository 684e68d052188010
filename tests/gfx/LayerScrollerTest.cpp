// The layer scroller: level layers follow the 2D camera by their scroll factors and drift by their
// automatic scroll speeds; it registers the manager's level entries or builds a level's layers itself.
#include "BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/LayerScroller.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/scene/RootObject.h"
#include "titlekit/level.h"

namespace {

using bg_test::Bytes;
using dslib::basic_sVector;
using gfx_test::kOne;

// Tests a layer scroller that places level background layers from the 2D camera's top-left corner
// scaled by each layer's scroll factor in 4096ths, plus a drift built from per-frame speeds times
// the frame time; pixels turns whole pixels into those 4096ths. SetUp turns a three-layer level
// source into level bytes, adds them and two tileset files, and loads the level before each test.
// Positions are read back from the background manager, so each test first fills the manager,
// either through addLevelEntries or through the scroller's initFromLevelData, and then calls
// update. The camera sits in the global camera slot for each test's life.
basic_sVector<int> pixels(int x, int y)
{
    return basic_sVector<int>(x * kOne, y * kOne, 0);
}

// Three layers on the top screen, large enough that no position here is clamped; the first and the
// last share a tileset record.
const char* const kLevel = R"(
level main=1 width=4000 height=3000
layer map=maps/far tileset=tiles/a width=512 height=400 scroll=4096,2048 tiles=100 priority=3
layer map=maps/mid tileset=tiles/b width=512 height=400 scroll=2048,0 drift=4096,2048 tiles=100 priority=2
layer map=maps/near tileset=tiles/a width=512 height=400 scroll=4096,4096 tiles=100 priority=1
)";

class LayerScrollerTest : public bg_test::BackgroundFixture {
protected:
    void SetUp() override
    {
        titlekit::LevelSpec spec;
        std::string error;
        ASSERT_TRUE(titlekit::parseLevelSource(kLevel, spec, error)) << error;
        Bytes bytes;
        // The tileset files only need to exist for the load, so they are zero-filled.
        ASSERT_TRUE(titlekit::writeLevel(spec, bytes, &error)) << error;
        addFile(dslib::LevelResource::pathFor("Scroll"), bytes);
        addFile("/tiles/a", Bytes(64 * 1024, 0));
        addFile("/tiles/b", Bytes(64 * 1024, 0));
        ASSERT_TRUE(m_levelResource.load("Scroll"));
        m_level = m_levelResource.getLevelData();
    }
    // Tests that change the frame time set it back to one, so the next test's updates count a
    // single frame.
    void TearDown() override { dslib::RootObject::overrideFrameTime(1); }

    // Declared before the fixture's other members, so the 320x240 size is set before the camera
    // and scroller are built and restored after they are destroyed.
    gfx_test::ScopedDisplaySize m_display;

    // The level's layers added to the manager as the level code does, after a named background.
    void addLevelEntries()
    {
        dslib::BGSpec named(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
        named.m_loader = dslib::BGLoader::create(std::string("bg/sky"));
        // The named background takes index 0, so level layer i lands at manager index i + 1.
        ASSERT_EQ(m_manager.addSpec(named), 0);
        for (unsigned i = 0; i < m_level->layerCount; ++i) {
            dslib::BGSpec spec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
            spec.load(&m_level->layers[i]);
            ASSERT_EQ(m_manager.addSpec(spec), int(i + 1));
        }
        ASSERT_TRUE(m_manager.configure());
        m_manager.load();
    }

    // Indexed by manager entry, not by scroller entry.
    basic_sVector<int> layerAt(unsigned index) const { return m_manager.getPosition(index); }
    basic_sVector<int> topLeft() const { return m_camera.getTopLeft(); }

    dslib::LevelResource m_levelResource;
    const dslib::LevelData* m_level = nullptr;
    dslib::Camera2D m_camera;
    dslib::LayerScroller m_scroller;
    // Built after m_camera and destroyed before it, so the global slot points at a live camera
    // throughout and gets its old pointer back.
    gfx_test::ScopedSlot<dslib::Camera2D> m_cameraSlot{theDSLib.m_pCamera2D, &m_camera};
};

TEST_F(LayerScrollerTest, LayersFollowTheCameraByTheirScrollFactors)
{
    addLevelEntries();
    // The last argument moves the camera to the start position at once.
    m_scroller.initFromBGManager(4000, 3000, pixels(900, 700), true);
    ASSERT_EQ(m_scroller.getEntries().size(), 3u) << "the named background is not registered";
    // The named background has no level record, so the first scroller entry is the first level
    // layer.
    EXPECT_EQ(m_scroller.getEntries()[0].index, 1u);
    EXPECT_EQ(m_scroller.getEntries()[2].record, &m_level->layers[2]);

    // Placed at once with the camera moved to its start.
    EXPECT_EQ(m_camera.getCenter(), pixels(900, 700));
    const basic_sVector<int> corner = topLeft();
    // Factors 4096,2048 give full x and half y rounded to nearest: (y * 2048 + 2048) >> 12 equals
    // (y + 1) / 2 here, e.g. y 5 gives 3.
    EXPECT_EQ(layerAt(1), basic_sVector<int>(corner.x, (corner.y + 1) / 2, 0));
    EXPECT_EQ(layerAt(3), corner);

    // The camera's own corner is read back: its clamp keeps the half screen size of its first use.
    m_camera.setTopLeftPosition(corner + pixels(40, 30));
    const basic_sVector<int> moved = topLeft();
    ASSERT_NE(moved, corner);
    m_scroller.update();
    EXPECT_EQ(layerAt(1), basic_sVector<int>(moved.x, (moved.y + 1) / 2, 0)) << "full x, half y";
    EXPECT_EQ(layerAt(3), moved);

    // The product is rounded to the nearest 4096th of a pixel, in 64 bits.
    dslib::BGLayerData record{};
    record.scrollFactorX = 3;
    record.scrollFactorY = 0xFFFF;
    // The world is widened so the 60000-pixel corner stays within range.
    m_camera.setWorldSize(pixels(100000, 100000));
    m_camera.setTopLeftPosition(basic_sVector<int>(2047, 60000 * kOne, 0));
    const basic_sVector<int> c = topLeft();
    // For an x of 2047, 2047 * 3 = 6141, plus 2048 gives 8189, and >> 12 gives 1.
    const basic_sVector<int> expected(int((int64_t(c.x) * 3 + 2048) >> 12), int((int64_t(c.y) * 0xFFFF + 2048) >> 12), 0);
    EXPECT_EQ(dslib::LayerScroller::parallaxPosition(record), expected);
}

TEST_F(LayerScrollerTest, AutomaticScrollDriftsByTheFrameTime)
{
    addLevelEntries();
    m_scroller.initFromBGManager(4000, 3000, pixels(0, 0), false);
    m_camera.setTopLeftPosition(pixels(0, 0));
    const basic_sVector<int> corner = topLeft();
    // The middle layer's factors 2048,0 give half of x rounded and y fixed at zero, before any
    // drift is added.
    const basic_sVector<int> parallax(int((int64_t(corner.x) * 2048 + 2048) >> 12), 0, 0);

    m_scroller.update();  // the middle layer drifts one pixel and a half per frame
    // Speeds 4096,2048 per frame are one pixel across and half a pixel down.
    EXPECT_EQ(layerAt(2), parallax + basic_sVector<int>(kOne, kOne / 2, 0));
    dslib::RootObject::overrideFrameTime(2);
    m_scroller.update();
    // A frame time of two adds twice the speed: 1 + 2 = 3 pixels across and 0.5 + 1 = 1.5 down.
    EXPECT_EQ(layerAt(2), parallax + basic_sVector<int>(3 * kOne, 3 * kOne / 2, 0));
    dslib::RootObject::overrideFrameTime(0);
    m_scroller.update();
    // A frame time of zero adds nothing, so the position stays.
    EXPECT_EQ(layerAt(2), parallax + basic_sVector<int>(3 * kOne, 3 * kOne / 2, 0));
    // The accumulated drift is kept on the entry apart from the parallax part.
    EXPECT_EQ(m_scroller.getEntries()[1].drift, basic_sVector<int>(3 * kOne, 3 * kOne / 2, 0));
    // The layers without a speed do not drift.
    EXPECT_EQ(m_scroller.getEntries()[0].drift, basic_sVector<int>());
}

TEST_F(LayerScrollerTest, WorldSizeAndStart)
{
    m_camera.setCenter(pixels(500, 500));
    m_camera.setClampX(false);
    m_camera.setClampY(false);
    m_scroller.initWorldSize(640, 480, pixels(300, 200), false);
    // The stored size is one pixel less than given, 640,480 becoming 639,479, and both clamps are
    // switched back on.
    EXPECT_EQ(m_camera.getWorldSize(), pixels(639, 479));
    EXPECT_TRUE(m_camera.getClampX());
    EXPECT_TRUE(m_camera.getClampY());
    EXPECT_EQ(m_camera.getCenter(), pixels(500, 500)) << "the camera stays without moveCamera";
    m_scroller.initWorldSize(4000, 3000, pixels(1000, 800), true);
    // With the flag set the camera moves to the start.
    EXPECT_EQ(m_camera.getCenter(), pixels(1000, 800));
}

TEST_F(LayerScrollerTest, OnlyLevelEntriesAreRegistered)
{
    dslib::BGSpec named(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_TILED);
    named.m_loader = dslib::BGLoader::create(std::string("bg/sky"));
    // Neither spec carries a level record, so nothing is registered and update leaves entry 0 at
    // the origin.
    m_manager.init(named, dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_BITMAP));
    m_scroller.initFromBGManager(640, 480, pixels(0, 0), true);
    EXPECT_TRUE(m_scroller.getEntries().empty());
    m_scroller.update();
    EXPECT_EQ(layerAt(0), basic_sVector<int>());
}

TEST_F(LayerScrollerTest, BuildsTheLayersOfALevel)
{
    // An entry made before the level's: the level's layers are numbered after it.
    dslib::BGSpec before(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_BITMAP);
    ASSERT_EQ(m_manager.addSpec(before), 0);
    // Only the low 16 bits of 0x10000 + 700, that is 700, become each spec's tile limit.
    m_scroller.initFromLevelData(m_level, pixels(900, 700), true, true, 0x10000 + 700);
    ASSERT_TRUE(m_manager.isConfigured());
    ASSERT_EQ(m_manager.getEntryCount(), 4u);
    ASSERT_EQ(m_scroller.getEntries().size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The bitmap spec holds index 0, so level layer i is manager entry i + 1.
        const dslib::LayerEntry& entry = *m_manager.getEntry(i + 1);
        EXPECT_EQ(m_scroller.getEntries()[i].index, i + 1);
        EXPECT_EQ(m_manager.getBGLayerData(i + 1), &m_level->layers[i]);
        EXPECT_EQ(entry.spec.m_tiled, 1);
        EXPECT_EQ(entry.spec.m_topScreen, 1);
        EXPECT_EQ(entry.spec.m_tileLimit, 700) << "the low 16 bits of the limit";
    }
    EXPECT_EQ(m_manager.getEntry(1)->spec.m_sharedTileset, -1);
    EXPECT_EQ(m_manager.getEntry(2)->spec.m_sharedTileset, -1);
    // The first and last layers both use tiles/a, so the third shares the tileset of manager index
    // 1 while the other two load their own.
    EXPECT_EQ(m_manager.getEntry(3)->spec.m_sharedTileset, 1) << "the same record as the first level layer";
    EXPECT_EQ(layerAt(3), topLeft());

    // On the bottom screen, without a limit.
    m_manager.clear();
    m_scroller.initFromLevelData(m_level, pixels(900, 700), false, false, 0);
    ASSERT_EQ(m_manager.getEntryCount(), 3u);
    EXPECT_EQ(m_manager.getEntry(0)->spec.m_topScreen, 0);
    dslib::BGSpec plain(dslib::SCREEN_BOTTOM, dslib::BGSpec::PRESET_TILED);
    // Without the limit flag the tile limit is whatever BGSpec::load sets for the record.
    EXPECT_EQ(m_manager.getEntry(0)->spec.m_tileLimit, plain.load(&m_level->layers[0]).m_tileLimit);
}

TEST_F(LayerScrollerTest, AConfiguredManagerRefusesTheLevelsLayers)
{
    // init leaves the manager configured, so the level's specs are refused; the scroller still
    // keeps an entry per layer, with index 0xFFFFFFFF.
    m_manager.init(dslib::BGSpec(dslib::SCREEN_TOP, dslib::BGSpec::PRESET_BITMAP));
    m_manager.setPosition(0, pixels(7, 9));
    m_scroller.initFromLevelData(m_level, pixels(900, 700), true, true, 0);
    ASSERT_EQ(m_scroller.getEntries().size(), 3u);
    for (const dslib::LayerScroller::Entry& entry : m_scroller.getEntries()) EXPECT_EQ(entry.index, 0xFFFFFFFFu);
    EXPECT_EQ(m_manager.getEntryCount(), 1u);
    m_scroller.update();
    // Entry 0 keeps the position set before the refused layers were registered.
    EXPECT_EQ(layerAt(0), pixels(7, 9)) << "positions of refused layers go nowhere";

    m_scroller.clear();
    EXPECT_TRUE(m_scroller.getEntries().empty());
    // Null level data leaves the scroller with no entries.
    m_scroller.initFromLevelData(nullptr, pixels(0, 0), true, true, 0);
    EXPECT_TRUE(m_scroller.getEntries().empty());
}

}  // namespace
