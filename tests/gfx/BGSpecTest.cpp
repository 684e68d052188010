// Background specs: defaults, the setters' ranges, the level-layer and named-file presets, and the
// loaders the specs share.
#include "BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/LevelData.h"
#include "titlekit/tiledbg.h"

namespace {

using dslib::BGSpec;
using bg_test::BackgroundFixture;

// Checks spec defaults for both presets, including a tile limit worked out from the display size.
TEST(BGSpecTest, DefaultsFollowScreenAndPreset)
{
    // The display size globals are saved because the test changes them, and restored at its end.
    const int width = dslib::LCD_WIDTH, height = dslib::LCD_HEIGHT;
    dslib::LCD_WIDTH = 256;
    dslib::LCD_HEIGHT = 192;
    const BGSpec tiled(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    EXPECT_EQ(tiled.m_tiled, 1);
    EXPECT_EQ(tiled.m_topScreen, 1);
    // One tile per 8 by 8 pixels of the display: 256/8 x 192/8 = 32 x 24.
    EXPECT_EQ(tiled.m_tileLimit, 32 * 24);
    EXPECT_EQ(tiled.m_width, 256);
    EXPECT_EQ(tiled.m_height, 256);
    EXPECT_EQ(tiled.m_bpp, 8);
    EXPECT_EQ(tiled.m_forcedLayer, -1);
    EXPECT_EQ(tiled.m_sharedTileset, -1);
    EXPECT_EQ(tiled.m_repeat, 1);
    EXPECT_EQ(tiled.m_paletteDefault, 1);
    EXPECT_FALSE(tiled.m_loader);
    const BGSpec bitmap(dslib::SCREEN_BOTTOM, BGSpec::PRESET_BITMAP);
    EXPECT_EQ(bitmap.m_tiled, 0);
    EXPECT_EQ(bitmap.m_topScreen, 0);
    // A screen choice of 7 is neither value, and it gives the bottom screen.
    EXPECT_EQ(BGSpec(dslib::ScreenChoice(7), BGSpec::PRESET_TILED).m_topScreen, 0) << "anything but 1 is the bottom";
    dslib::LCD_WIDTH = 320;
    dslib::LCD_HEIGHT = 240;
    // 320/8 x 240/8 = 40 x 30 tiles.
    EXPECT_EQ(BGSpec(dslib::SCREEN_TOP, BGSpec::PRESET_TILED).m_tileLimit, 40 * 30) << "from the display's size";
    dslib::LCD_WIDTH = width;
    dslib::LCD_HEIGHT = height;
}

TEST(BGSpecTest, SettersKeepTheirRanges)
{
    BGSpec spec(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    // 300 rounds up to 512, while 200 is kept as it is.
    spec.screenSize(300, 200);
    EXPECT_EQ(spec.m_width, 512) << "the width is raised to a power of two";
    EXPECT_EQ(spec.m_height, 200) << "the height is not";
    // Each call has one value out of range (width 2048 or 0, height 1025), and the whole call is
    // ignored, leaving 512 by 200.
    spec.screenSize(2048, 8).screenSize(0, 8).screenSize(8, 1025);
    EXPECT_EQ(spec.m_width, 512);
    EXPECT_EQ(spec.m_height, 200);
    // Limits of 0 and 1025 are refused, leaving 300.
    spec.screenTileLimit(300).screenTileLimit(0).screenTileLimit(1025);
    EXPECT_EQ(spec.m_tileLimit, 300);
    // 5 is refused, so 16 stays.
    spec.bpp(16).bpp(5);
    EXPECT_EQ(spec.m_bpp, 16);
    // A refused priority leaves the spec without a set priority.
    spec.priority(5);
    EXPECT_EQ(spec.m_prioritySet, 0);
    spec.priority(3);
    EXPECT_EQ(spec.m_priority, 3);
    EXPECT_EQ(spec.m_prioritySet, 1);
    spec.forceLayerIndex(2);
    EXPECT_EQ(spec.m_forcedLayer, 2);
    // Unlike the other setters, an out-of-range slot resets the forced slot to -1 rather than
    // keeping 2.
    spec.forceLayerIndex(4);
    EXPECT_EQ(spec.m_forcedLayer, -1);

    // Palette numbers: a tiled BGSpec takes 0 to 15; a bitmap one takes only 0, and forgets on others.
    spec.paletteNumber(15).paletteNumber(16);
    EXPECT_EQ(spec.m_paletteNumber, 15);
    EXPECT_EQ(spec.m_paletteSet, 1);
    EXPECT_EQ(spec.m_paletteDefault, 0);
    BGSpec bitmap(dslib::SCREEN_TOP, BGSpec::PRESET_BITMAP);
    bitmap.paletteNumber(0);
    EXPECT_EQ(bitmap.m_paletteSet, 1);
    // A bitmap spec given anything but 0 is reset to 0 and unset, not left as before.
    bitmap.paletteNumber(3);
    EXPECT_EQ(bitmap.m_paletteNumber, 0);
    EXPECT_EQ(bitmap.m_paletteSet, 0);
}

// A level-data record turns any spec into a 512 by 256 tiled layer with repeat on and no affine.
// Its tile count is rounded up to a power of two between 256 and 1024.
TEST(BGSpecTest, LevelLayerPresetRoundsTheTileCount)
{
    struct Case {
        uint16_t tiles;
        uint16_t limit;
    };
    // 257 rounds up to 512, 4000 is capped at 1024, and a count of 0 leaves the spec's earlier
    // limit of 77.
    for (const Case& c : {Case{1, 256}, Case{256, 256}, Case{257, 512}, Case{1000, 1024}, Case{4000, 1024},
                          Case{0, 77}}) {
        dslib::BGLayerData record{};
        record.mapName = "maps/field";
        record.tileCount = c.tiles;
        record.priority = 2;
        BGSpec spec(dslib::SCREEN_TOP, BGSpec::PRESET_BITMAP);
        // Settings chosen so the checks below show load replacing them.
        spec.screenTileLimit(77).affine(true).repeat(false);
        spec.load(&record);
        EXPECT_EQ(spec.m_tileLimit, c.limit) << c.tiles;
        EXPECT_EQ(spec.m_width, 512);
        EXPECT_EQ(spec.m_height, 256);
        EXPECT_EQ(spec.m_tiled, 1);
        EXPECT_EQ(spec.m_affine, 0);
        EXPECT_EQ(spec.m_repeat, 1);
        EXPECT_EQ(spec.m_priority, 2);
        ASSERT_TRUE(spec.m_loader);
        EXPECT_EQ(spec.m_loader->getType(), dslib::BGLoader::TYPE_LEVEL_DATA);
        EXPECT_EQ(spec.m_loader->getPath(), "maps/field");
    }

    // A priority that was refused leaves the record's in charge; one that was set stays.
    dslib::BGLayerData record{};
    record.priority = 1;
    BGSpec refused(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    // priority(5) was refused, so the record's priority 1 is used. A priority set earlier with
    // priority(3) is kept over the record's.
    EXPECT_EQ(refused.priority(5).load(&record).m_priority, 1);
    BGSpec forced(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    EXPECT_EQ(forced.priority(3).load(&record).m_priority, 3);
    // A loader made from a null record reports "NULL" as its path.
    EXPECT_EQ(dslib::BGLoader::create(static_cast<const dslib::BGLayerData*>(nullptr))->getPath(), "NULL");
}

TEST(BGSpecTest, CopiesShareTheLoader)
{
    // On the heap so it outlives the block holding the original.
    auto* copy = new BGSpec(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    {
        BGSpec original(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
        original.m_loader = dslib::BGLoader::create(std::string("bg/sky"));
        *copy = original;
        // Assignment shares one loader between the two specs, so the count is 2.
        EXPECT_EQ(copy->m_loader.useCount(), 2);
    }
    ASSERT_TRUE(copy->m_loader);
    // Destroying the original drops the count back to 1, and the loader is still there.
    EXPECT_EQ(copy->m_loader.useCount(), 1);
    EXPECT_EQ(copy->m_loader->getType(), dslib::BGLoader::TYPE_NBF);
    // A loader made from a name reports its path as "UNKNOWN", unlike the level-data loader, which
    // reports the map name.
    EXPECT_EQ(copy->m_loader->getPath(), "UNKNOWN");
    delete copy;
}

class BGSpecFileTest : public BackgroundFixture {};

// The named-file preset uses a bitmap file if there is one, or else a tiled trio whose palette is
// not empty. Without either, the spec is left untouched.
TEST_F(BGSpecFileTest, NamedFilePresetNeedsACompleteFileSet)
{
    titlekit::TiledBackground trio;
    ASSERT_TRUE(titlekit::writeTiledBackground(bg_test::solid(16, 8, 10, 20, 30), trio));
    // Five tiles of 128 bytes, so the trio's limit below comes out as 5.
    trio.character.resize(128 * 5);
    addFile("/bg/full.nbfs", trio.screen);
    addFile("/bg/full.nbfc", trio.character);
    addFile("/bg/full.nbfp", trio.palette);
    addFile("/bg/picture.ibit", bg_test::ibitOf(bg_test::solid(8, 8, 1, 2, 3)));
    addFile("/bg/nopalette.nbfs", trio.screen);
    addFile("/bg/nopalette.nbfc", trio.character);
    addFile("/bg/nopalette.nbfp", {});

    BGSpec picture(dslib::SCREEN_TOP, BGSpec::PRESET_BITMAP);
    picture.load(std::string("bg/picture"));
    // A bitmap file gives a fixed limit of 0x200000 / 128 = 16384 tiles, a 256 by 192 size, 16
    // bits per pixel and tiled on.
    EXPECT_EQ(picture.m_tileLimit, 0x200000 / 128);
    EXPECT_EQ(picture.m_tiled, 1);
    EXPECT_EQ(picture.m_width, 256);
    EXPECT_EQ(picture.m_height, 192);
    EXPECT_EQ(picture.m_bpp, 16);
    ASSERT_TRUE(picture.m_loader);
    EXPECT_EQ(picture.m_loader->getType(), dslib::BGLoader::TYPE_NBF);

    BGSpec tiles(dslib::SCREEN_TOP, BGSpec::PRESET_TILED);
    // The tiled trio's limit is its character size divided by 128: 640 / 128 = 5.
    EXPECT_EQ(tiles.load(std::string("bg/full")).m_tileLimit, 5);

    // nopalette has an empty palette file and none has no files. Both keep the limit of 9, stay
    // untiled and get no loader.
    for (const char* incomplete : {"bg/nopalette", "bg/none"}) {
        BGSpec spec(dslib::SCREEN_TOP, BGSpec::PRESET_BITMAP);
        spec.screenTileLimit(9);
        spec.load(std::string(incomplete));
        EXPECT_EQ(spec.m_tileLimit, 9) << incomplete;
        EXPECT_EQ(spec.m_tiled, 0) << incomplete;
        EXPECT_FALSE(spec.m_loader) << incomplete;
    }
}

}  // namespace
