// The emulated video-memory bookkeeping: sprite tables, character banks, the block allocator, tile sets.
#include "dslib/gfx/OamManager.h"
#include "dslib/gfx/SpriteVramManager.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TilesetManager.h"
#include "dslib/gfx/VramManager.h"

#include "../gfx/GfxTestSupport.h"
#include "dslib/core/file/FileMan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OamTable, EntriesNotAddedAreHiddenAtTheFrameEnd)
{
    // The main table starts disabled; initMain enables both the manager and the main table and
    // sets the main destination.
    dslib::OamManager oam;
    EXPECT_FALSE(oam.m_main.m_enabled);
    oam.initMain();
    EXPECT_TRUE(oam.m_enabled);
    EXPECT_EQ(oam.m_main.m_destination, 0x07000000u);
    oam.initSub();
    EXPECT_EQ(oam.m_sub.m_destination, 0x07000400u);
    const dslib::OamEntry e = {0x0100, 2, 3, 77};
    for (int i = 0; i < 3; ++i) oam.addToMain(&e);
    // postFrame puts 0x200 into bits 8 and 9 of attr0 for entries 3 to 127, which were not added
    // this frame, keeps the three added ones as given (0x100), and sets m_used back to 0 for the
    // next frame.
    oam.postFrame();
    for (uint32_t i = 0; i < 128; ++i) {
        EXPECT_EQ(oam.m_main.m_entries[i].attr0 & 0x300, i < 3 ? 0x100 : 0x200) << i;
    }
    EXPECT_EQ(oam.m_main.m_entries[0].affine, 0) << "the affine parameter is not copied";
    EXPECT_EQ(oam.m_main.m_used, 0u);
    for (int i = 0; i < 200; ++i) oam.addToSub(&e);  // beyond 128: nothing written outside
    // m_used stops at the table's 128 entries.
    EXPECT_EQ(oam.m_sub.m_used, 128u);
    // deinitMain clears both the enabled flag and the destination.
    oam.deinitMain();
    EXPECT_FALSE(oam.m_main.m_enabled);
    EXPECT_EQ(oam.m_main.m_destination, 0u);
}

TEST(OamTable, AffineGroupsAndScale)
{
    dslib::OamTable t;
    // Groups come from a 32-bit mask, lowest free bit first, so freeing 0 hands 0 out again.
    EXPECT_EQ(t.getFreeAffineEntry(), 0u);
    EXPECT_EQ(t.getFreeAffineEntry(), 1u);
    t.freeAffineEntry(0);
    EXPECT_EQ(t.getFreeAffineEntry(), 0u);
    t.freeAffineEntry(40);
    // With every bit taken the next group handed out is 32, one past the mask, and the mask stays
    // full.
    t.m_affineMask = 0xFFFFFFFFu;
    EXPECT_EQ(t.getFreeAffineEntry(), 32u);
    EXPECT_EQ(t.m_affineMask, 0xFFFFFFFFu);
    // Group 2 owns entries 8 to 11; the values fit 65536 divided by the scale: x 512 puts 128 in
    // entry 8, y 128 puts 512 in entry 11, and the middle two are cleared.
    t.scale(2, 512, 128);
    EXPECT_EQ(t.m_entries[8].affine, 128);
    EXPECT_EQ(t.m_entries[9].affine, 0);
    EXPECT_EQ(t.m_entries[10].affine, 0);
    EXPECT_EQ(t.m_entries[11].affine, 512);
    t.scale(3, 0, 256);  // no trap
    EXPECT_EQ(t.m_entries[12].affine, 0);
}

TEST(SpriteVramBank, AlignedCharacterIndices)
{
    dslib::SpriteVramBank bank;
    uint8_t data[64] = {};
    // A 32-byte character size gives m_shift 5, and add returns its index in 32-byte units.
    bank.init(32, 0x06400000, 4096);
    EXPECT_EQ(bank.m_shift, 5u);
    // 40 bytes round up to two units (64 bytes), so the next add starts at index 2 and m_used ends
    // at 64 + 32 = 96.
    EXPECT_EQ(bank.add(data, 40), 0u);
    EXPECT_EQ(bank.add(data, 8), 2u);
    EXPECT_EQ(bank.m_used, 96u);
    dslib::SpriteVramBank small;
    // A bank of 16-byte units holding 32 bytes, filled entirely by the first add.
    small.init(16, 0, 32);
    EXPECT_EQ(small.add(data, 32), 0u);
    // The second add still reports index 2, yet m_used stays at the 32 bytes the bank holds.
    EXPECT_EQ(small.add(data, 16), 2u);
    EXPECT_EQ(small.m_used, 32u) << "a full bank takes nothing more";
}

TEST(VramManager, BlockAllocatorTakesExactOrSmallestAndMerges)
{
    dslib::VramManager vram;
    EXPECT_EQ(vram.allocVram(64), 0u) << "the free list starts empty";
    // addFreeVram takes a start and a count in 16-byte units (the three blocks total 20 units, 320
    // bytes); allocVram returns (units << 16) | (start << 1), or 0 when nothing fits.
    vram.addFreeVram(0, 10);
    vram.addFreeVram(20, 4);
    vram.addFreeVram(40, 6);
    EXPECT_EQ(vram.getFreeBytes(), 20u * 16);
    // 4 units: the exact block at 20.
    EXPECT_EQ(vram.allocVram(64), (4u << 16) | (20u << 1));
    // 5 units: the smallest larger block (6 at 40), cut from the front.
    EXPECT_EQ(vram.allocVram(65), (5u << 16) | (40u << 1));
    // Returning 20..24 merges nothing (10..20 ends at 10, 45..46 is apart); returning 10..20 joins it all.
    vram.addFreeVram(20, 4);
    vram.addFreeVram(10, 10);
    // Free now: units 0 to 23 as one block plus the single unit left at 45, 25 units in all.
    EXPECT_EQ(vram.getFreeBytes(), (24u + 1) * 16);
    // 384 bytes take the whole 24-unit block at 0, so the start part of the result is 0.
    EXPECT_EQ(vram.allocVram(24 * 16), 24u << 16);
}

TEST(VramManager, KeyedBlocksAndIdleBytes)
{
    dslib::VramManager vram;
    vram.addFreeVram(0, 100);
    uint8_t a = 0, b = 0;
    // 160 bytes are 10 units cut from the free block at 0, giving (10 << 16) | (0 << 1).
    const uint32_t h = vram.add(0x100, &a, 160, nullptr);
    EXPECT_EQ(h, 10u << 16);
    // A second add with the same key returns the first block and allocates nothing more: two
    // pending uploads, still 160 bytes.
    EXPECT_EQ(vram.add(0x100, &b, 160, nullptr), h);
    EXPECT_EQ(vram.getPendingCount(), 2u);
    EXPECT_EQ(vram.getAllocBytes(), 160u);
    // After 181 frames without use the block's bytes no longer count as used, though it stays
    // allocated until remove.
    for (int i = 0; i < 181; ++i) vram.postFrame();
    EXPECT_EQ(vram.getUsedBytes(), 0u);
    vram.remove(0x100);
    // remove gives the 10 units back, so all 100 units, 1600 bytes, are free again.
    EXPECT_EQ(vram.getFreeBytes(), 1600u);
    // 100000 bytes exceed the 1600 free, so add gives 0 and counts one failure; the next postFrame
    // moves it into the failure-frame count and resets the per-frame count.
    EXPECT_EQ(vram.add(0x200, &a, 100000, nullptr), 0u);
    EXPECT_EQ(vram.getFailureCount(), 1u);
    vram.postFrame();
    EXPECT_EQ(vram.getFailureFrames(), 1u);
    EXPECT_EQ(vram.getFailureCount(), 0u);
}

TEST(TexturePlttVramManager, NeverEnabled)
{
    dslib::TexturePlttVramManager m;
    // init leaves this manager disabled, and deinit keeps it so.
    m.init(4);
    EXPECT_FALSE(m.m_enabled);
    m.deinit();
    EXPECT_FALSE(m.m_enabled);
}

TEST(TilesetManager, UnknownFileGivesNoAtlasAndSharingFindsTheSameData)
{
    // No file manager: the tile set has no file and no atlas.
    struct {
        // A 4-byte header followed by the file path, laid out to be read as a TilesetData.
        char head[4];
        char path[16];
    } record = {{0, 0, 0, 0}, "bg/none.til"};
    const auto* data = reinterpret_cast<const dslib::TilesetData*>(&record);
    dslib::TilesetManager tiles;
    // With no file manager the file can't be read, yet a manager is still returned; 4096 bytes
    // give 64 slots.
    dslib::TileVramManager* m = tiles.loadTilesetShared(data, 0, 4096, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getAtlasWidth(), 0u);
    EXPECT_EQ(m->getTextureCoordinates(), nullptr);
    EXPECT_EQ(m->getSlots().size(), 64u);
    // A request needing no more memory than an existing manager's reuses that manager.
    EXPECT_EQ(tiles.loadTilesetShared(data, 0, 2048, 0), m);
    EXPECT_NE(tiles.loadTilesetShared(data, 0, 8192, 0), m) << "a bigger memory asks for a new manager";
    EXPECT_EQ(tiles.getManagerForTilesetData(data), m);
    // Without an atlas a tile number maps to itself.
    EXPECT_EQ(m->getTile(17), 17u);
    // clear(true) drops every manager.
    tiles.clear(true);
    EXPECT_TRUE(tiles.getManagers().empty());
}

// The atlas size follows from the tile-set file's length alone; the reference counts from its tiles
// (a 512-byte palette, then 64-byte tiles).
TEST(TilesetManager, AtlasSizeFollowsTheFileLength)
{
    struct Case {
        uint32_t length;
        uint32_t width, height;
        size_t tiles;
    };
    // Reference counts are (length - 512) / 64: 128 KiB gives (131072 - 512) / 64 = 2040, and a
    // zero length gives 0 rather than a negative count.
    const Case cases[] = {
        {128 * 1024, 256, 256, 2040},     {256 * 1024, 512, 256, 4088},    {512 * 1024, 512, 512, 8184},
        {1024 * 1024, 1024, 512, 16376}, {2048 * 1024, 1024, 1024, 32760},
        // Any other length: no atlas.
        {128 * 1024 + 64, 0, 0, 2041},   {64 * 1024, 0, 0, 1016},         {4096 * 1024, 0, 0, 65528},
        {0, 0, 0, 0},
    };
    struct {
        char head[4];
        char path[16];
    } record = {{0, 0, 0, 0}, "/bg/sized.til"};
    const auto* data = reinterpret_cast<const dslib::TilesetData*>(&record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<uint8_t> file(c.length, 0);
        dslib::FileMan files;
        // The slot installs the local FileMan in theDSLib for this iteration and puts the previous
        // one back when it ends.
        gfx_test::ScopedSlot<dslib::FileMan> slot(theDSLib.m_pFileMan, &files);
        // The registered path matches the record's path string exactly, leading slash included.
        ASSERT_TRUE(files.registerRamFile("/bg/sized.til", file.data(), c.length));
        const dslib::TileVramManager m({data, 0, 4096, 0, 8});
        EXPECT_EQ(m.getAtlasWidth(), c.width);
        EXPECT_EQ(m.getAtlasHeight(), c.height);
        EXPECT_EQ(m.getRefCounts().size(), c.tiles);
        // One record per 8 by 8 tile: a 256 x 256 atlas has 32 * 32 = 1024.
        const size_t records = size_t(c.width / 8) * (c.height / 8);
        if (records == 0) {
            EXPECT_EQ(m.getTextureCoordinates(), nullptr);
            continue;
        }
        // One record per 8 by 8 tile, rows outer: the second is the next column, the last the far corner.
        const dslib::TileVramManager::TexCoord* t = m.getTextureCoordinates();
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t[1].left, 8.0f);
        EXPECT_FLOAT_EQ(t[1].top, 0.0f);
        EXPECT_FLOAT_EQ(t[records - 1].left, float(c.width - 8));
        EXPECT_FLOAT_EQ(t[records - 1].top, float(c.height - 8));
        // The far edges stop 0.01 short of the atlas size.
        EXPECT_FLOAT_EQ(t[records - 1].right, float(c.width) - 0.01f);
        EXPECT_FLOAT_EQ(t[records - 1].bottom, float(c.height) - 0.01f);
    }
}

}  // namespace
