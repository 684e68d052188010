// Level files written by titlekit: every record read back, damaged files treated as missing, and level
// layers set up through the background manager on the tile-map background.
#include "BackgroundTestSupport.h"

#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/LevelData.h"
#include "titlekit/blob.h"
#include "support/MissingReports.h"
#include "titlekit/level.h"

#include <cstring>
#include <functional>

namespace {

using bg_test::Bytes;
using dslib::LevelData;
using dslib::LevelResource;
using gfx_test::kOne;

// Builds the level every reading test shares. It has three layers, two spawn groups (the bare
// group line starts the second, which holds only the door spawn) and two collision segments. The
// expectations in ReadsEveryRecord and the byte offsets in DamagedFilesAreMissing both rest on
// this exact content.
titlekit::LevelSpec sampleLevel()
{
    titlekit::LevelSpec level;
    // The first two layers name tiles/home in the same way. The third adds tilesetword=9, and
    // ReadsEveryRecord expects it to get a tileset record apart from theirs.
    const char* source = R"(
level main=1 width=640 height=480
layer map=maps/home0 tileset=tiles/home width=64 height=32 scroll=4096,2048 drift=16,32 parameter=5 tiles=300 priority=1
layer map=maps/home1 tileset=tiles/home width=64 height=32 tiles=200 priority=2 wrap=1
layer map=maps/home2 tileset=tiles/home tilesetword=9 width=48 height=30 tiles=100 priority=3 wrap2=1
spawn type=41 x=32 y=-240 params=npc/orlet|base bytes=1,2
spawn type=7 x=5 y=6
group
spawn type=9 x=1 y=2 params=door
segment centre=4096,8192 direction=4096,0 half=40960 type=1 flags=1
segment centre=-4096,0 direction=0,-4096 half=8192 type=4 flags=2
)";
    std::string error;
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. A parse
    // failure marks the test failed, prints the parser's message, and still returns whatever was
    // filled in.
    EXPECT_TRUE(titlekit::parseLevelSource(source, level, error)) << error;
    return level;
}

Bytes levelBytes(const titlekit::LevelSpec& level)
{
    Bytes bytes;
    std::string error;
    // A write failure fails the calling test and returns the bytes as they stand, which may be
    // empty.
    EXPECT_TRUE(titlekit::writeLevel(level, bytes, &error)) << error;
    return bytes;
}

class LevelDataTest : public bg_test::BackgroundFixture {
protected:
    // Stores the bytes under the path LevelResource::load(name) looks for, for example "Home"
    // becomes /levels/HomeLevelData.blob (checked in ReadsEveryRecord).
    void addLevel(const std::string& name, const Bytes& bytes) { addFile(LevelResource::pathFor(name), bytes); }
};

TEST_F(LevelDataTest, ReadsEveryRecord)
{
    addLevel("Home", levelBytes(sampleLevel()));
    LevelResource resource;
    ASSERT_TRUE(resource.load("Home"));
    EXPECT_EQ(LevelResource::pathFor("Home"), "/levels/HomeLevelData.blob");
    const LevelData* level = resource.getLevelData();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->layerCount, 3);
    EXPECT_EQ(level->mainPriority, 1);
    EXPECT_EQ(level->width, 640);
    EXPECT_EQ(level->height, 480);
    // Two groups, because the group line in sampleLevel splits the three spawns two and one.
    EXPECT_EQ(level->spawnGroupCount, 2);

    const dslib::BGLayerData& first = level->layers[0];
    EXPECT_STREQ(first.mapName, "maps/home0");
    EXPECT_EQ(first.mapWidth, 64);
    EXPECT_EQ(first.mapHeight, 32);
    EXPECT_EQ(first.scrollFactorX, 4096);
    EXPECT_EQ(first.scrollFactorY, 2048);
    EXPECT_EQ(first.autoScrollX, 16);
    EXPECT_EQ(first.autoScrollY, 32);
    EXPECT_EQ(first.tilesetParameter, 5);
    EXPECT_EQ(first.tileCount, 300);
    EXPECT_EQ(first.priority, 1);
    EXPECT_EQ(level->layers[1].wrap, 1);
    EXPECT_EQ(level->layers[2].wrap2, 1);
    // One record for the first two layers; the third names the same file from a record of its own.
    EXPECT_EQ(first.tileset, level->layers[1].tileset);
    EXPECT_NE(first.tileset, level->layers[2].tileset);
    EXPECT_STREQ(dslib::TileVramManager::pathOf(level->layers[2].tileset), "tiles/home");

    ASSERT_NE(level->spawnGroups, nullptr);
    const dslib::SpawnGroup& group = level->spawnGroups[0];
    ASSERT_EQ(group.count, 2u);
    // getSpawnCount and getSpawns describe the first group only: its two records, not all three
    // spawns.
    EXPECT_EQ(resource.getSpawnCount(), 2u);
    EXPECT_EQ(resource.getSpawns(), group.records);
    const dslib::SpawnObject& spawn = group.records[0];
    EXPECT_EQ(spawn.type, 41u);
    EXPECT_EQ(spawn.x, 32);
    EXPECT_EQ(spawn.y, -240);
    // params converts to bool: true when the record carries a parameter block, false otherwise
    // (see records[1] below).
    ASSERT_TRUE(spawn.params);
    EXPECT_STREQ(spawn.params.getString(0), "npc/orlet");
    EXPECT_STREQ(spawn.params.getString(1), "base");
    uint8_t flag = 0;
    // getString takes a 4-byte slot index and read takes a byte offset. Slots 0 and 1 hold the two
    // texts in bytes 0 to 7, so offset 8 is the first of bytes=1,2.
    ASSERT_TRUE(spawn.params.read(8, flag));
    EXPECT_EQ(flag, 1) << "the byte after the two text pointers";
    // Indexes past the parameter block give null and false.
    EXPECT_EQ(spawn.params.getString(100000), nullptr);
    EXPECT_FALSE(spawn.params.read(100000, flag));
    // The second spawn was written without params, so it has no block, and getString on it still
    // answers null.
    EXPECT_FALSE(group.records[1].params);
    EXPECT_EQ(group.records[1].params.getString(0), nullptr);
    EXPECT_STREQ(level->spawnGroups[1].records[0].params.getString(0), "door");

    ASSERT_NE(level->collision, nullptr);
    ASSERT_EQ(level->collision->count, 2);
    // The second segment: centre=-4096,0 direction=0,-4096 half=8192 type=4 flags=2.
    const dslib::CollisionVectorData& v = level->collision->vectors[1];
    EXPECT_EQ(v.centreX, -4096);
    EXPECT_EQ(v.directionY, -4096);
    EXPECT_EQ(v.halfLength, 8192);
    EXPECT_EQ(v.type, 4);
    EXPECT_EQ(v.flags, 2);
    // One load of the underlying file while the LevelResource holds it; release then drops the
    // level data.
    EXPECT_EQ(resource.getResource().getLoader()->getLoadCount(), 1u) << "kept loaded while the level exists";
    resource.release();
    EXPECT_EQ(resource.getLevelData(), nullptr);
}

// The home room's door and hiding-spot records start with a number, their texts after it.
TEST_F(LevelDataTest, RecordsCanStartWithANumberBeforeTheirTexts)
{
    titlekit::LevelSpec spec;
    std::string error;
    // A u32: prefix stores a 32-bit number in slot 0, with the texts in the slots after it.
    ASSERT_TRUE(titlekit::parseLevelSource("level main=0 width=320 height=240\n"
                                           "spawn type=87 x=10 y=20 params=u32:3|homescreen/doors/Phone\n"
                                           "spawn type=17 x=30 y=40 params=u32:0x102|HINT_2|HINT_1|spots/vase\n",
                                           spec, error))
        << error;
    const Bytes bytes = levelBytes(spec);
    addLevel("Home", bytes);
    LevelResource resource;
    ASSERT_TRUE(resource.load("Home"));
    const dslib::SpawnObject* spawns = resource.getSpawns();
    ASSERT_EQ(resource.getSpawnCount(), 2u);
    uint32_t id = 0;
    ASSERT_TRUE(spawns[0].params.read(0, id));
    EXPECT_EQ(id, 3u);
    EXPECT_STREQ(spawns[0].params.getString(1), "homescreen/doors/Phone");
    ASSERT_TRUE(spawns[1].params.read(0, id));
    // 0x102 is 258, the decimal form readLevel gives back below.
    EXPECT_EQ(id, 0x102u);
    EXPECT_STREQ(spawns[1].params.getString(1), "HINT_2");
    // Slot 3 is the third text: slot 1 is HINT_2, slot 2 is HINT_1, slot 3 is spots/vase.
    EXPECT_STREQ(spawns[1].params.getString(3), "spots/vase");

    // titlekit reads the numbers back as numbers, so a dumped level builds again.
    titlekit::LevelSpec back;
    ASSERT_TRUE(titlekit::readLevel(bytes, back, &error)) << error;
    // No group line in this source, so both spawns land in one group.
    ASSERT_EQ(back.spawnGroups.size(), 1u);
    EXPECT_EQ(back.spawnGroups[0][0].params, (std::vector<std::string>{"u32:3", "homescreen/doors/Phone"}));
    EXPECT_EQ(back.spawnGroups[0][1].params, (std::vector<std::string>{"u32:258", "HINT_2", "HINT_1", "spots/vase"}));

    // Each value is refused by the parser: an empty number, a negative one, 4294967296 (one past
    // the largest u32), and digits with trailing letters.
    for (const char* bad : {"spawn type=1 x=0 y=0 params=u32:|a\n", "spawn type=1 x=0 y=0 params=u32:-1|a\n",
                            "spawn type=1 x=0 y=0 params=u32:4294967296|a\n", "spawn type=1 x=0 y=0 params=u32:7q\n"}) {
        EXPECT_FALSE(titlekit::parseLevelSource(bad, spec, error)) << bad;
    }
}

TEST_F(LevelDataTest, EmptyPartsAreNull)
{
    // Only width is set, so the written level has no layers, spawns or collision, and every
    // pointer reads back null.
    titlekit::LevelSpec bare;
    bare.width = 256;
    addLevel("Bare", levelBytes(bare));
    // With hasCollision set, the same spec writes a collision block that has no vectors, giving
    // count 0 and null vectors.
    bare.hasCollision = true;
    addLevel("Walls", levelBytes(bare));

    LevelResource resource;
    ASSERT_TRUE(resource.load("Bare"));
    const LevelData* level = resource.getLevelData();
    EXPECT_EQ(level->layerCount, 0);
    EXPECT_EQ(level->layers, nullptr);
    EXPECT_EQ(level->spawnGroups, nullptr);
    EXPECT_EQ(level->collision, nullptr);
    EXPECT_EQ(resource.getSpawnCount(), 0u);
    EXPECT_EQ(resource.getSpawns(), nullptr);

    // The same LevelResource object loads a second level here.
    ASSERT_TRUE(resource.load("Walls"));
    ASSERT_NE(resource.getLevelData()->collision, nullptr);
    EXPECT_EQ(resource.getLevelData()->collision->count, 0);
    EXPECT_EQ(resource.getLevelData()->collision->vectors, nullptr);
}

TEST_F(LevelDataTest, FirstGroupIsReadWhateverTheCountSays)
{
    std::vector<uint8_t> blob;
    std::string error;
    // A level assembled by hand. Its header fields sit at the byte offsets DamagedFilesAreMissing
    // damages: group count at 6, groups offset at 8, layers at 12, collision at 16. The single
    // spawn record reads type 12, x 3, y 4, params 0.
    ASSERT_TRUE(titlekit::assembleBlob(R"(
u8 0
u8 0
u16 100
u16 100
u16 0        # no spawn groups, says the count
offset groups
u32 0
u32 0
label groups
u32 1
offset records
label records
u32 12
u32 3
u32 4
u32 0
)",
                                       blob, error))
        << error;
    addLevel("Counted", blob);
    LevelResource resource;
    ASSERT_TRUE(resource.load("Counted"));
    // The header's group count is 0, but the first group's own count of 1 is what getSpawnCount
    // returns.
    ASSERT_EQ(resource.getSpawnCount(), 1u);
    EXPECT_EQ(resource.getSpawns()[0].type, 12u);
}

// Reads 4 bytes at `at` in native byte order through memcpy, with no bounds check, so at + 4 must
// not exceed the size.
uint32_t get32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}
// The matching writers, also unchecked: 4 and 2 bytes at `at`.
void put32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
void put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }

TEST_F(LevelDataTest, DamagedFilesAreMissing)
{
    const Bytes good = levelBytes(sampleLevel());
    const size_t data = get32(good, 4);  // where the data image starts
    // Offsets inside the data image are relative to its start. The groups offset is the header
    // word at 8, and the first group's records offset is the group's second word.
    const size_t groups = data + get32(good, data + 8);
    const size_t records = data + get32(good, groups + 4);
    // The collision block's offset is the header word at 16.
    const size_t collision = data + get32(good, data + 16);
    // The length of the data image. The cases aim pointers at it so they end just short of it or
    // right at it.
    const uint32_t size = uint32_t(good.size() - data);
    // Three zero words: still a relocatable blob, but too short to hold the level record.
    titlekit::BlobBuilder twelve;
    twelve.u32(0);
    twelve.u32(0);
    twelve.u32(0);
    std::string error;
    const Bytes tiny = twelve.build(error);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Each case damages its own copy of the good bytes. The paired tileset cases differ by one
    // byte: size - 3 leaves too few bytes for the record, while size - 4 lets the record fit but
    // its name cannot end inside the image. A zero offset where the count is not zero counts as
    // outside.
    const Case cases[] = {
        {"not a relocatable blob", [&](Bytes& b) { b.erase(b.begin(), b.begin() + long(data)); }},
        {"relocations outside its data", [&](Bytes& b) { put32(b, 8, 0xFFF0); }},
        {"too few for the level record", [&](Bytes& b) { b = tiny; }},
        {"the layer records lie outside", [&](Bytes& b) { b[data] = 255; }},
        {"the layer records lie outside", [&](Bytes& b) { put32(b, data + 12, 0); }},
        {"a map name has no end", [&](Bytes& b) { std::memset(&b[data + 20], 'a', 256); }},
        {"a tileset record lies outside", [&](Bytes& b) { put32(b, data + 20 + 256, size - 3); }},
        {"a tileset name has no end", [&](Bytes& b) { put32(b, data + 20 + 256, size - 4); }},
        {"the spawn groups lie outside", [&](Bytes& b) { put16(b, data + 6, 0xFFFF); }},
        {"the spawn groups lie outside", [&](Bytes& b) { put32(b, data + 8, 0); }},
        {"spawn records lie outside", [&](Bytes& b) { put32(b, groups, 0x10000000); }},
        {"spawn records lie outside", [&](Bytes& b) { put32(b, groups + 4, 0); }},
        {"spawn parameters lie outside", [&](Bytes& b) { put32(b, records + 12, size); }},
        {"the collision block lies outside", [&](Bytes& b) { put32(b, data + 16, size - 4); }},
        {"the collision vectors lie outside", [&](Bytes& b) { put16(b, collision, 0xFFFF); }},
        {"the collision vectors lie outside", [&](Bytes& b) { put32(b, collision + 4, 0); }},
    };
    int n = 0;
    test_support::MissingReports reports;
    std::vector<std::string> reported;
    // Each case gets its own name, Broken0, Broken1 and so on, so files and report lines stay
    // apart. Broken1 is the relocation case, second in the table.
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        const std::string name = "Broken" + std::to_string(n++);
        // A blob whose relocations do not fit is refused as it is loaded, before it is read as a level.
        reported.push_back(name == "Broken1"
                               ? "file /levels/broken1leveldata.blob: damaged: a relocatable blob whose relocations "
                                 "lie outside its data"
                               : "level /levels/" + name + "LevelData.blob: damaged: not a readable level file");
        addLevel(name, bytes);
        LevelResource resource;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(resource.load(name)) << c.what;
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.what), std::string::npos) << printed;
        EXPECT_NE(printed.find("LevelData: /levels/" + name), std::string::npos) << printed;
        EXPECT_EQ(resource.getLevelData(), nullptr) << c.what;
        // A failed load leaves no file held by the resource.
        EXPECT_FALSE(resource.getResource()) << c.what;
    }
    LevelResource resource;
    EXPECT_FALSE(resource.load("Nowhere"));
    // Each goes to the missing-data report, and the game goes on without the level.
    reported.push_back("level /levels/NowhereLevelData.blob: not found");
    // Reports arrive in load order: the sixteen damaged cases, then the not-found one.
    EXPECT_EQ(reports.summary(), reported);
}

TEST_F(LevelDataTest, LevelLayersReachTheTileMapBackground)
{
    // Sets the screen size the background manager lays out against.
    dslib::LCD_WIDTH = 320;
    dslib::LCD_HEIGHT = 240;
    addLevel("Home", levelBytes(sampleLevel()));
    // A 64 by 32 map whose entries count 0 to 2047, matching the first two layers' width and
    // height; only home0 and home1 get map files.
    std::vector<uint16_t> tiles(64 * 32);
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = uint16_t(i);
    addFile("/maps/home0", titlekit::writeTileMap(tiles));
    addFile("/maps/home1", titlekit::writeTileMap(tiles));
    addFile("/tiles/home", Bytes(128 * 1024, 0));
    // The picture setBg swaps in at the end of the test.
    addFile("/bg/sky.ibit", bg_test::ibitOf(bg_test::solid(8, 8, 1, 2, 3)));
    LevelResource resource;
    ASSERT_TRUE(resource.load("Home"));
    const LevelData* level = resource.getLevelData();

    // As the level code builds its layers: the last one goes to the bottom screen here.
    for (unsigned i = 0; i < level->layerCount; ++i) {
        // Layers 0 and 1 go to the top screen and layer 2 to the bottom one.
        dslib::BGSpec spec(i < 2 ? dslib::SCREEN_TOP : dslib::SCREEN_BOTTOM, dslib::BGSpec::PRESET_TILED);
        spec.load(&level->layers[i]);
        // Layer 1 uses spec 0's tileset instead of loading its own.
        if (i == 1) spec.shareTileset(0);
        // addSpec returns indexes in call order: 0, 1, 2.
        EXPECT_EQ(m_manager.addSpec(spec), int(i));
    }
    ASSERT_TRUE(m_manager.configure());
    m_manager.load();

    const dslib::BGLayer& top = m_manager.getEntry(0)->layer;
    // 512 tiles times 64 bytes each gives 32768 bytes.
    EXPECT_EQ(top.m_characterDataSize, 512u * 64u) << "300 tiles round up to 512";
    const dslib::Layer& tileMap = m_background.getLayer(top.m_layerIndex);
    EXPECT_EQ(tileMap.m_data, &level->layers[0]);
    EXPECT_EQ(tileMap.m_screen, dslib::Layer::kTop);
    EXPECT_EQ(tileMap.m_screenAddress, top.getScreenAddress());
    EXPECT_NE(tileMap.m_map, nullptr);
    EXPECT_EQ(m_manager.getBGLayerData(0), &level->layers[0]);
    // One tileset manager for all three layers: 0 and 1 share a record, and layer 2's record names
    // the same path.
    EXPECT_EQ(m_tilesets.getManagers().size(), 1u) << "equal records share, and so do equal names";

    // The bottom screen's layer is on the sub engine: its tile map (among the other screen's four) only
    // learns its screen.
    const dslib::BGLayer& bottom = m_manager.getEntry(2)->layer;
    // Both engines use the same layer index; the bottom screen's tile maps follow the top screen's
    // four in the Background, hence the + 4.
    EXPECT_EQ(bottom.m_layerIndex, top.m_layerIndex);
    const dslib::Layer& bottomMap = m_background.getLayer(bottom.m_layerIndex + 4);
    EXPECT_EQ(bottomMap.m_data, nullptr);
    EXPECT_EQ(bottomMap.m_screen, dslib::Layer::kBottom);
    m_manager.setPosition(2, dslib::basic_sVector<int>(5 * kOne, 5 * kOne, 0));
    // x stays 0 on the bottom layer after a 5-unit move.
    EXPECT_EQ(m_manager.getPosition(2).x, 0);

    // Positions go to the tile maps: clamped, or wrapped for the wrapping layer.
    m_manager.setPosition(0, dslib::basic_sVector<int>(-8 * kOne, 1000 * kOne, 0));
    EXPECT_EQ(m_manager.getPosition(0).x, 0);
    // x clamps up from -8 to 0; y clamps down to 65535 raw.
    EXPECT_EQ(m_manager.getPosition(0).y, 65535);
    m_manager.setPosition(1, dslib::basic_sVector<int>(-8 * kOne, 0, 0));
    // Layer 1 wraps: -8 becomes 504, that is 512 - 8.
    EXPECT_EQ(m_manager.getPosition(1).x, 504 * kOne);
    m_manager.scrollToPosition(0, dslib::basic_sVector<int>(5000 * kOne, 3 * kOne, 0));
    // scrollToPosition clamps x as well, to 786431 raw, while y = 3 passes through.
    EXPECT_EQ(m_manager.getPosition(0).x, 786431);
    EXPECT_EQ(m_manager.getPosition(0).y, 3 * kOne);

    // Named backgrounds leave level layers alone unless forced.
    m_manager.setBg(0, "bg/sky", false);
    // Without force, the level layer keeps its text mode; with force it switches to the GL picture
    // mode.
    EXPECT_EQ(top.m_mode, dslib::BG_MODE_TEXT);
    m_manager.setBg(0, "bg/sky", true);
    EXPECT_EQ(top.m_mode, dslib::BG_MODE_GL_PICTURE);
}

}  // namespace
