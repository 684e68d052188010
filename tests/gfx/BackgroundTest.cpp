// The tile-map background: layer limits, clamping and wrapping, tile lookups, map resources, the
// effect list and frame callbacks, and the helpers around them.
#include "BackgroundTestSupport.h"

#include "dslib/gfx/LevelData.h"
#include "dslib/scene/RootObject.h"
#include "titlekit/level.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using dslib::basic_uVector;
using dslib::Layer;
using gfx_test::kOne;

// Whole pixels to fixed point, kOne units per pixel, with z at 0.
basic_uVector<int> px(int x, int y) { return basic_uVector<int>(x * kOne, y * kOne, 0); }

// A w x h map whose tile at column c, row r is 100 r + c.
bg_test::Bytes gridMap(uint16_t w, uint16_t h)
{
    // Rows are the outer loop, so tile (c, r) sits at index r * w + c. For a 64 by 32 map the last
    // tile (63, 31) is 3163.
    std::vector<uint16_t> tiles;
    for (uint16_t r = 0; r < h; ++r)
        for (uint16_t c = 0; c < w; ++c) tiles.push_back(uint16_t(100 * r + c));
    return titlekit::writeTileMap(tiles);
}

// Every test here starts on a 320 by 240 display; cases that need another size set it themselves.
class BackgroundTest : public bg_test::BackgroundFixture {
protected:
    BackgroundTest()
    {
        dslib::LCD_WIDTH = 320;
        dslib::LCD_HEIGHT = 240;
    }

    // Value-initialised so fields not passed in are zero; only the map name, size and two wrap
    // flags are chosen.
    static dslib::BGLayerData record(const char* map, uint16_t w, uint16_t h, uint8_t wrap = 0, uint8_t wrap2 = 0)
    {
        dslib::BGLayerData data{};
        data.mapName = map;
        data.mapWidth = w;
        data.mapHeight = h;
        data.wrap = wrap;
        data.wrap2 = wrap2;
        return data;
    }

    // The background's layer at index i.
    Layer& layer(unsigned i) { return m_background.getLayer(i); }
};

TEST_F(BackgroundTest, ClampLimitsFollowMapAndDisplay)
{
    struct Case {
        uint16_t w, h;
        int display[2];
        int max[2];
    };
    // A 64 by 32 map is 512 by 256 pixels. The limit is map minus display, one unit short: on 320
    // by 240, (192, 16) pixels gives 192 x 4096 - 1 = 786431 and 16 x 4096 - 1 = 65535.
    const Case cases[] = {
        {64, 32, {320, 240}, {786431, 65535}},  // one 4096th of a pixel short of (192, 16)
        {64, 32, {256, 192}, {1048575, 262143}},
        {40, 30, {320, 240}, {0, 0}},  // exactly the display
        {30, 20, {320, 240}, {0, 0}},  // smaller than the display
    };
    for (const Case& c : cases) {
        dslib::LCD_WIDTH = c.display[0];
        dslib::LCD_HEIGHT = c.display[1];
        const dslib::BGLayerData data = record("maps/none", c.w, c.h);
        // Started at (3, 4) so the unclamped start can be checked.
        layer(0).init(4, &data, true, px(3, 4));
        EXPECT_EQ(layer(0).m_maxPosition.x, c.max[0]) << c.w << "x" << c.h;
        EXPECT_EQ(layer(0).m_maxPosition.y, c.max[1]) << c.w << "x" << c.h;
        EXPECT_EQ(layer(0).m_slot, 0) << "slots are taken modulo 4";
        EXPECT_EQ(layer(0).m_screen, Layer::kInitialised);
        EXPECT_EQ(layer(0).getPosition().x, 3 * kOne) << "the start is not clamped";

        // x far past the right edge clamps to the limit, and a negative y clamps to 0.
        layer(0).setPos(px(5000, -5), true);
        EXPECT_EQ(layer(0).getPosition().x, c.max[0]);
        EXPECT_EQ(layer(0).getPosition().y, 0);
        EXPECT_EQ(layer(0).m_rowsCurrent, 0);
    }

    dslib::LCD_WIDTH = 320;
    dslib::LCD_HEIGHT = 240;
    const dslib::BGLayerData data = record("maps/none", 64, 32);
    // A 64 by 32 map on 320 by 240.
    layer(2).init(2, &data, true, px(0, 0));
    layer(2).setPos(px(13, 10), true);
    // 13 pixels is tile 1 plus 5 and 10 is tile 1 plus 2, so fine offsets are the pixel position
    // modulo 8 and tiles are the position divided by 8.
    EXPECT_EQ(layer(2).m_fineX, 5);
    EXPECT_EQ(layer(2).m_fineY, 2);
    EXPECT_EQ(layer(2).m_tileColumn, 1);
    EXPECT_EQ(layer(2).m_tileRow, 1);
}

TEST_F(BackgroundTest, WrappingLayerComesBackIntoItsMap)
{
    // Either wrap flag alone turns clamping off.
    for (auto flags : {std::pair<uint8_t, uint8_t>{1, 0}, std::pair<uint8_t, uint8_t>{0, 1}}) {
        const dslib::BGLayerData data = record("maps/none", 64, 32, flags.first, flags.second);
        layer(1).init(1, &data, true, px(0, 0));
        EXPECT_EQ(layer(1).m_clamp, 0);
        layer(1).setPos(px(-8, -30), true);
        // -8 wraps within the 512-pixel map width to 504, tile column 504 / 8 = 63.
        EXPECT_EQ(layer(1).getPosition().x, 504 * kOne);
        EXPECT_EQ(layer(1).getPosition().y, -30 * kOne) << "only x wraps";
        EXPECT_EQ(layer(1).m_tileColumn, 63);
        // -520 is more than one map width to the left and still lands on 504.
        layer(1).setPos(px(-520, 0), true);
        EXPECT_EQ(layer(1).getPosition().x, 504 * kOne);
    }
    // Wrapping on, but a width of 0 leaves x at 0 rather than wrapping.
    const dslib::BGLayerData empty = record("maps/none", 0, 0, 1);
    layer(1).init(1, &empty, true, px(0, 0));
    layer(1).setPos(px(-8, 0), true);
    EXPECT_EQ(layer(1).getPosition().x, 0) << "a map of no width has nowhere to wrap to";
}

TEST_F(BackgroundTest, TileLookups)
{
    addFile("/maps/grid", gridMap(64, 32));
    const dslib::BGLayerData data = record("maps/grid", 64, 32);
    layer(1).init(1, &data, true, px(0, 0));
    ASSERT_NE(layer(1).m_map, nullptr);
    struct Case {
        int x, y;
        uint16_t tile;
    };
    // (8, 8) is column 1, row 1, giving 101. (15, 23) is column 1, row 2, giving 201. (511, 255)
    // is the last tile, 3163.
    const Case cases[] = {
        {0, 0, 0},    {8, 8, 101},   {15, 23, 201}, {511, 255, 3163},
        {0, 256, 0},  // past the last row
        {512, 0, 0},  // past the right edge, not the next row's first tile
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        // The tile is read only when the fourth argument is true; false always gives 0.
        EXPECT_EQ(m_background.getTileIndexFrom(1, c.x, c.y, true), c.tile) << c.x << "," << c.y;
        EXPECT_EQ(m_background.getTileIndexFrom(1, c.x, c.y, false), 0) << c.x << "," << c.y;
    }
    // Layer 0 has no map, and 8 is past the last layer.
    EXPECT_EQ(m_background.getTileIndexFrom(0, 8, 8, true), 0) << "a layer without a map";
    EXPECT_EQ(m_background.getTileIndexFrom(8, 8, 8, true), 0) << "no such layer";

    // Screen pixels add the layer's whole-pixel position.
    layer(1).setPos(basic_uVector<int>(8 * kOne + 100, 8 * kOne, 0), true);
    // The position has 8 whole pixels plus 100 units, and only the 8 is added. Screen (16, 0)
    // becomes map (24, 8), column 3, row 1, giving 103.
    EXPECT_EQ(m_background.getTileIndexFromScreen(1, 16, 0, true), 103);
    EXPECT_EQ(m_background.getTileIndexFromScreen(1, 16, 0, false), 0);
}

TEST_F(BackgroundTest, MapResources)
{
    // One byte short of 64 x 32 two-byte entries.
    addFile("/maps/short", bg_test::Bytes(64 * 32 * 2 - 1, 0));
    addFile("/maps/english/local", gridMap(64, 32));
    // All zeros, so a tile of 101 below can only come from the english/ copy.
    addFile("/maps/local", bg_test::Bytes(64 * 32 * 2, 0));

    // A map shorter than its size says is missing.
    const dslib::BGLayerData shortMap = record("maps/short", 64, 32);
    ::testing::internal::CaptureStdout();
    // The short map is reported as missing and leaves no map or resource on the layer.
    layer(0).init(0, &shortMap, true, px(0, 0));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("treated as missing"), std::string::npos);
    EXPECT_EQ(layer(0).m_map, nullptr);
    EXPECT_FALSE(layer(0).m_mapResource);
    EXPECT_EQ(m_background.getTileIndexFrom(0, 8, 8, true), 0);

    // No file by this name exists, so the layer is left with no map.
    const dslib::BGLayerData missing = record("maps/nothing", 4, 4);
    layer(0).init(0, &missing, true, px(0, 0));
    EXPECT_EQ(layer(0).m_map, nullptr);

    // The language's map comes first.
    dslib::overrideLanguagePrefix("english/");
    const dslib::BGLayerData local = record("maps/local", 64, 32);
    layer(3).init(3, &local, true, px(0, 0));
    EXPECT_EQ(m_background.getTileIndexFrom(3, 8, 8, true), 101);
    dslib::ResourceLoader* loader = layer(3).m_mapResource.getLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getLoadCount(), 1u) << "the layer holds its map loaded";

    // changeMap swaps the map over to the record's own name.
    const dslib::BGLayerData other = record("maps/short", 64, 32);
    // The new record's map is the short one, so the layer points at the new record but has no map.
    layer(3).changeMap(&other);
    EXPECT_EQ(layer(3).m_data, &other);
    EXPECT_EQ(layer(3).m_map, nullptr);

    // Clearing lets go of the map and frees the layer.
    layer(3).init(3, &local, true, px(0, 0));
    // deinit clears every layer, so layer 3 drops its resource and record.
    m_background.deinit();
    EXPECT_FALSE(layer(3).inUse());
    EXPECT_FALSE(layer(3).m_mapResource);
    EXPECT_EQ(layer(3).m_data, nullptr);
}

// Lives outside the effect, so the calls and the deletion can be read after the background has
// deleted it.
struct EffectLog {
    std::vector<std::string> calls;
    bool deleted = false;
};

// An effect that records its run and deinit calls and flags its destruction.
class ProbeEffect : public dslib::TemplateEffect<dslib::Background> {
public:
    explicit ProbeEffect(EffectLog* log) : TemplateEffect(0, ENDLESS), m_log(log) {}
    ~ProbeEffect() override { m_log->deleted = true; }
    void run() override { m_log->calls.push_back("run"); }
    void deinit() override { m_log->calls.push_back("deinit"); }

private:
    EffectLog* m_log;
};

// The callbacks are plain functions given only a uint32_t, so they reach the test's vector through
// this global.
std::vector<std::string>* g_callbacks = nullptr;
void first(uint32_t data) { g_callbacks->push_back("first " + std::to_string(data)); }
void second(uint32_t data) { g_callbacks->push_back("second " + std::to_string(data)); }

TEST_F(BackgroundTest, UpdateRunsEffectsThenCallbacks)
{
    // Saved and set to 1 for the updates below, then restored at the end.
    const uint8_t savedFrameTime = dslib::RootObject::ms_frameTime;
    dslib::RootObject::overrideFrameTime(1);
    std::vector<std::string> callbacks;
    g_callbacks = &callbacks;
    EffectLog log;
    // Enabled before the effect and callbacks are added.
    m_background.enable();
    m_background.pushEffect(new ProbeEffect(&log));
    m_background.setFrameCallback(first, 7);
    m_background.setFrameCallback2(second, 9);
    // Two updates: the effect is started in the first and runs in the second, while both callbacks
    // run in each.
    m_background.update();
    m_background.update();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"run"})) << "started in the first update, run in the second";
    // Each update calls the first callback before the second, each with its own data.
    EXPECT_EQ(callbacks, (std::vector<std::string>{"first 7", "second 9", "first 7", "second 9"}));
    ASSERT_EQ(m_background.getRunningEffects().size(), 1u);
    EXPECT_EQ(m_background.getRunningEffects().front()->getTarget(), &m_background);

    const dslib::BGLayerData data = record("maps/none", 64, 32);
    // A layer in use, to show deinit frees it too.
    layer(5).init(5, &data, true, px(0, 0));
    m_background.deinit();
    EXPECT_FALSE(m_background.m_enabled);
    // Stopping a running effect calls its deinit and then deletes it.
    EXPECT_EQ(log.calls.back(), "deinit") << "a running effect is stopped and deleted";
    EXPECT_TRUE(log.deleted);
    EXPECT_FALSE(m_background.hasEffects());
    EXPECT_FALSE(layer(5).inUse());
    callbacks.clear();
    // After deinit an update calls neither callback.
    m_background.update();
    EXPECT_TRUE(callbacks.empty()) << "the callbacks are gone";
    dslib::RootObject::overrideFrameTime(savedFrameTime);
    g_callbacks = nullptr;
}

TEST(BackgroundHelpersTest, LoadIncrementalCopiesInChunks)
{
    // A static pointer lets the capture-free lambda record calls while still converting to a plain
    // function.
    static std::vector<std::pair<unsigned, unsigned>>* s_calls;
    std::vector<std::pair<unsigned, unsigned>> calls;
    s_calls = &calls;
    const auto copy = [](const void*, unsigned target, unsigned size) { s_calls->emplace_back(target, size); };
    struct Case {
        unsigned size, chunk;
        std::vector<std::pair<unsigned, unsigned>> expected;
    };
    // Copies go in chunk-sized steps from target 100 with the remainder last, e.g. 10 in chunks of
    // 4 gives 4, 4, 2. A size of 0 makes no call.
    const Case cases[] = {
        {10, 4, {{100, 4}, {104, 4}, {108, 2}}},
        {8, 4, {{100, 4}, {104, 4}}},
        {3, 8, {{100, 3}}},
        {6, 0, {{100, 6}}},  // a chunk of 0 copies the whole block at once instead of never ending
        {0, 4, {}},
    };
    const uint8_t source[16] = {};
    for (const Case& c : cases) {
        calls.clear();
        dslib::Background::loadIncremental(copy, source, 100, c.size, c.chunk);
        EXPECT_EQ(calls, c.expected) << c.size << "/" << c.chunk;
    }
}

TEST_F(BackgroundTest, TileCountReport)
{
    // A disabled background reports an empty string.
    EXPECT_EQ(m_background.getTileCountString(), "") << "disabled";
    m_background.enable();
    EXPECT_EQ(m_background.getTileCountString(), "Tiles: ");
    // A byte buffer read as TilesetData, with the tileset's file name at offset 4.
    bg_test::Bytes tileset(4 + 16, 0);
    std::memcpy(&tileset[4], "/tiles/forest", 13);
    // The file the tileset record names.
    addFile("/tiles/forest", bg_test::Bytes(128 * 1024, 0));
    dslib::TileVramManager* tiles =
        m_tilesets.loadTileset(reinterpret_cast<const dslib::TilesetData*>(tileset.data()), 0, 64 * 1024, 0);
    const dslib::BGLayerData data = record("maps/none", 64, 32);
    layer(2).init(2, &data, true, px(0, 0));
    // Gives layer 2 the loaded tile memory, so the report includes its used and total counts.
    layer(2).m_tileMemory = tiles;
    EXPECT_EQ(m_background.getTileCountString(), "Tiles:    0/2040 ");
}

}  // namespace
