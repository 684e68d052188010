// The resource table's sprite loader: frames bound to blocks shared through the factory's cache,
// damaged records, and copies of loaded sprites (with and without a palette).
#include "BuildPaths.h"
#include "sprite/SpriteTestSupport.h"

#include "dslib/core/file/RamFile.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/resource/CarvossaSystemSpriteResourceLoader.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/RdtiPhoneSpriteResourceLoader.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "support/MissingReports.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace {

using dslib::ParamsResourceData;
using dslib::RdtiPhoneSpriteResourceLoader;
using dslib::SpriteResourceData;
using dslib::TextureVramManager;
using spritetest::frame;
using spritetest::picture;
using spritetest::spriteResource;
using titlekit::Bytes;
using titlekit::RdtParam;

using SpriteRef = dslib::ResourceRef<SpriteResourceData, 0>;
using LoadedSprite = dslib::ResourceRef<SpriteResourceData, 1>;

// Copies the four bytes at offset 4 * i of the parameter's raw value into an int, so the byte
// pointer never has to be aligned; i = 1 reads bytes 4 to 7, the second coordinate of a point.
int32_t valueAt(const dslib::Param* p, unsigned i)
{
    int32_t v;
    std::memcpy(&v, p->getValue() + 4 * i, 4);
    return v;
}

// Sizes are 20.12 fixed point, so shifting right by 12 gives whole pixels; calcTexSize turns the
// padded texture width and height in the sprite's format into the byte count that the tests
// compare with memcmp.
uint32_t textureBytes(const SpriteResourceData& data, unsigned i)
{
    return TextureVramManager::calcTexSize(data.getFormat(), uint32_t(data.getDataSize(i).x >> 12),
                                           uint32_t(data.getDataSize(i).y >> 12));
}

// Each test runs with a restest::EngineScope alive for its whole body.
class SpriteLoaderTest : public ::testing::Test {
protected:
    restest::EngineScope engine;
};

TEST_F(SpriteLoaderTest, RecordGivesFramesBoundToSharedBlocksAndItsParameters)
{
    // frame() takes the picture, the display time and the x and y offsets, as the checks on times
    // and getDataOffset below show.
    titlekit::SpriteFrameSpec wide = frame(picture(100, 2), 3, -4, 9);
    // Trimming one column makes the drawn width 99 while the texture still holds all 100 columns.
    wide.trimWidth = 1;
    titlekit::SpriteFrameSpec again = wide;  // the same picture: titlekit writes its block once
    // Only the time differs, so frame 2 ends up with frame 0's texture key and one more reference
    // to that block.
    again.time = 7;
    titlekit::SpriteSpec spec;
    spec.frames = {wide, frame(picture(5, 1, 3), 5), again};
    // The point is written as "Center" and is found below by hashing "center".
    spritetest::Table table({spriteResource("sprites/walk", spec,
                                            {RdtParam::point("Center", 10, 20), RdtParam::box("attackbox", 1, 2, 3, 4, 1, 0)})});

    SpriteRef handle(table.factory->create("/sprites/walk"));
    ASSERT_TRUE(handle);
    // A record of the resource table is served by the RdtiPhone sprite loader.
    ASSERT_NE(dynamic_cast<RdtiPhoneSpriteResourceLoader*>(handle.getLoader()), nullptr);
    {
        // Holding a LoadedSprite keeps the data loaded; leaving this scope unloads it, which the
        // cache check after the scope relies on.
        LoadedSprite loaded(handle);
        SpriteResourceData* data = loaded.getData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_factory, table.factory.get());
        EXPECT_EQ(data->getFormat(), 3u);
        ASSERT_EQ(data->getFrameCount(), 3);
        const uint16_t times[] = {3, 5, 7};
        for (unsigned i = 0; i < 3; ++i) {
            const SpriteResourceData::Frame* f = data->frame(i);
            EXPECT_EQ(f->time, times[i]);
            // Right after load a frame is only bound to its compressed block; FRAME_GEOMETRY is
            // set once it has been decoded for its sizes.
            EXPECT_EQ(f->flags, SpriteResourceData::FRAME_COMPRESSED) << "geometry waits for the first decode";
            EXPECT_EQ(f->textureKey, table.frameKey(0, i));
            // The frame's pixels point into the cache entry itself, with the entry's size, and are
            // not a private copy.
            const auto& entry = table.factory->getCache().at(f->textureKey);
            EXPECT_EQ(f->pixels, entry.bytes);
            EXPECT_EQ(f->blockSize, entry.size);
        }
        EXPECT_EQ(data->frame(2)->textureKey, data->frame(0)->textureKey);
        // Frames 0 and 2 share a key, so that block is referenced twice; frame 1's block only
        // once.
        EXPECT_EQ(table.refCount(data->frame(0)->textureKey), 2u) << "one reference per frame";
        EXPECT_EQ(table.refCount(data->frame(1)->textureKey), 1u);

        // Drawn width 100 - 1 in a texture 128 wide; 5 x 1 pixels get an 8 x 8 texture. Each frame
        // is decompressed for its geometry once, however often it is asked.
        const uint32_t decodes = SpriteResourceData::geometryDecodeCount();
        // 100 columns minus trimWidth 1 gives 99, shifted into 20.12 fixed point.
        EXPECT_EQ(data->getSize(0).x, 99 << 12);
        EXPECT_EQ(data->getSize(0).y, 2 << 12);
        // The padded texture is 128 wide for 100 columns, and 8 high though the picture has 2
        // rows.
        EXPECT_EQ(data->getDataSize(0).x, 128 << 12);
        EXPECT_EQ(data->getDataSize(0).y, 8 << 12);
        EXPECT_EQ(data->getDataOffset(0).x, -4 * 4096);
        EXPECT_EQ(data->getDataOffset(0).y, 9 << 12);
        // The first size query decoded frame 0 and set the geometry flag, so later queries reuse
        // it.
        EXPECT_NE(data->frame(0)->flags & SpriteResourceData::FRAME_GEOMETRY, 0);
        EXPECT_EQ(data->getSize(1).x, 5 << 12);
        EXPECT_EQ(data->getDataSize(1).x, 8 << 12);
        EXPECT_EQ(data->getDataSize(1).y, 8 << 12);
        // Six queries on frame 0 and three on frame 1 cost two decodes in all, one per frame.
        EXPECT_EQ(SpriteResourceData::geometryDecodeCount() - decodes, 2u);
        // getDecompressedData hands back a new[] buffer that the caller owns, hence
        // unique_ptr<uint8_t[]>.
        std::unique_ptr<uint8_t[]> texture(data->getDecompressedData(1));
        ASSERT_NE(texture, nullptr);
        // Only the first row is compared: 5 RGBA pixels are 20 bytes.
        EXPECT_EQ(0, std::memcmp(texture.get(), picture(5, 1, 3).rgba.data(), 5 * 4)) << "frame 1 is bound to its own block";

        const ParamsResourceData* params = data->params();
        ASSERT_NE(params, nullptr);
        // The point was written without the trailing pair, so it is looked up with -1, -1; the box
        // was written ending in 1, 0 and is found with that pair.
        const dslib::Param* center = params->find(ParamsResourceData::hashName("center", 6), -1, -1);
        ASSERT_NE(center, nullptr);
        EXPECT_EQ(valueAt(center, 0), 10);
        EXPECT_EQ(valueAt(center, 1), 20);
        EXPECT_NE(params->find(ParamsResourceData::hashName("attackbox", 9), 1, 0), nullptr);
    }
    EXPECT_TRUE(table.factory->getCache().empty()) << "the last unload releases every block";
}

TEST_F(SpriteLoaderTest, LoadersOfOneRecordShareItsBlocksUntilTheLastGoes)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frame(picture(6, 4)), frame(picture(3, 3, 5))};
    spritetest::Table table({spriteResource("a", spec)});
    // Two create calls on one name give two distinct loaders, checked next, that share blocks
    // through the cache.
    SpriteRef first(table.factory->create("/a"));
    SpriteRef second(table.factory->create("/a"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    const uint32_t keys[] = {table.frameKey(0, 0), table.frameKey(0, 1)};
    {
        LoadedSprite a(first);
        {
            LoadedSprite b(second);
            ASSERT_TRUE(a.getData() && b.getData());
            for (unsigned i = 0; i < 2; ++i) {
                EXPECT_EQ(a->frame(i)->pixels, b->frame(i)->pixels);
                // Both loaders bind each frame to the same cache bytes, so every block is
                // referenced twice.
                EXPECT_EQ(table.refCount(keys[i]), 2u);
            }
            // A copy of the data holds references of its own.
            std::unique_ptr<dslib::ResourceData> copy(b->clone());
            // The clone is destroyed before b, because it is declared after it.
            EXPECT_EQ(table.refCount(keys[0]), 3u);
        }
        // With b and the clone gone, each block is back to the single reference held by a.
        EXPECT_EQ(table.refCount(keys[0]), 1u);
        EXPECT_EQ(table.refCount(keys[1]), 1u);
        // Frame 1 still decodes, since a's references kept its block in the cache.
        std::unique_ptr<uint8_t[]> texture(a->getDecompressedData(1));
        EXPECT_NE(texture, nullptr) << "the other loader's blocks are still there";
    }
    // Unloading the last holder empties the cache.
    EXPECT_TRUE(table.factory->getCache().empty());
}

// Damage to a one-record file: the loader keeps what fits and never reads outside the file.
struct Damage {
    // Names the case in the trace and is the key into the report maps below.
    const char* what;
    // How the frame blocks are stored, raw or as a zlib stream.
    titlekit::BlockKind kind;
    // Changes the record (at offset 0, laid out as info says) or the offset the loader reads.
    std::function<void(Bytes&, const titlekit::SpriteRecordInfo&, uint32_t& offset)> patch;
    // Whether getData() returns data at all.
    bool loads;
    std::vector<bool> drawable;  // per frame: decodes to a texture (its size is the frame count)
    // Expected display time of each loaded frame, in order.
    std::vector<uint16_t> times;
    // Whether the parameter record is attached, that is, whether params() is non-null.
    bool params;
};

// Writes the value low byte first, so put16(b, 16, 3) stores 03 00 at offsets 16 and 17.
void put16(Bytes& b, size_t at, uint32_t v)
{
    b.at(at) = uint8_t(v);
    b.at(at + 1) = uint8_t(v >> 8);
}

// Splits the value into halves, low half first: 0xFFFFFF00 puts FF00 at `at` and FFFF at `at` + 2.
void put32(Bytes& b, size_t at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Block j's compressed block starts 6 bytes after its offset; its unpacked content 4 bytes later.
size_t blockHead(const titlekit::SpriteRecordInfo& info, size_t j) { return info.blocks.at(j) + 6; }
constexpr size_t kBlockTable = 12 + 4 + 2;  // one sub-record: the block table follows K at 16

TEST_F(SpriteLoaderTest, DamagedRecordsKeepWhatFits)
{
    using titlekit::BlockKind;
    // As the patches show, blocks 0 and 1 are the information and display-time blocks, and blocks
    // 2 and 3 hold frames 0 and 1. A count of 3 at offset 16 therefore keeps one frame, and a
    // count of 1 keeps only the information block.
    const std::vector<Damage> cases = {
        {"intact", BlockKind::Stored, [](Bytes&, const titlekit::SpriteRecordInfo&, uint32_t&) {}, true,
         {true, true}, {3, 5}, true},
        {"frame count beyond the block table", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { put16(b, blockHead(i, 0) + 4, 9); }, true,
         {true, true}, {3, 5}, true},
        {"block table cut to one frame", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put16(b, 16, 3); }, true, {true}, {3}, true},
        {"no blocks", BlockKind::Stored, [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put16(b, 16, 0); },
         true, {}, {}, true},
        {"information block only", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put16(b, 16, 1); }, true, {}, {}, true},
        {"block table beyond the file", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put16(b, 16, 0xFFFF); }, false, {}, {}, false},
        {"record beyond the file", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t& offset) { offset = uint32_t(b.size() - 4); }, false,
         {}, {}, false},
        {"information block too short", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { put32(b, blockHead(i, 0), 4u << 8); }, true,
         {}, {}, true},
        {"display times cut short", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { put32(b, blockHead(i, 1), 2u << 8); }, true,
         {true, true}, {3, 0}, true},
        {"frame block offset beyond the file", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put32(b, kBlockTable + 4 * 3, 0xFFFFFF00u); },
         true, {true, false}, {3, 5}, true},
        {"frame block size beyond the file", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { put32(b, i.blocks[3] + 2, 0x7FFFFFF0u); }, true,
         {true, false}, {3, 5}, true},
        {"stored frame shorter than announced", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { put32(b, blockHead(i, 2), 0xFFFF00u); }, true,
         {false, true}, {3, 5}, true},
        {"damaged zlib stream", BlockKind::Zlib,
         [](Bytes& b, const titlekit::SpriteRecordInfo& i, uint32_t&) { b.at(blockHead(i, 3) + 4) = 0xFF; }, true,
         {true, false}, {3, 5}, true},
        {"parameter record beyond the file", BlockKind::Stored,
         [](Bytes& b, const titlekit::SpriteRecordInfo&, uint32_t&) { put32(b, 12, 0xFFFFFFF0u); }, true,
         {true, true}, {3, 5}, false},
    };
    // What the missing-data report says of the sprite: damage that costs it frames, drawable frames or
    // its parameters (a frame whose block is there but does not unpack shows only when it is drawn).
    const std::map<std::string, std::string> reported = {
        {"frame count beyond the block table", "the sprite counts more frames than it has"},
        {"block table cut to one frame", "the sprite counts more frames than it has"},
        {"information block only", "the sprite has no readable information block"},
        {"block table beyond the file", "the sprite record does not fit the resource table"},
        {"record beyond the file", "the sprite record does not fit the resource table"},
        {"information block too short", "the sprite has no readable information block"},
        {"frame block offset beyond the file", "a frame's block does not fit the resource table"},
        {"frame block size beyond the file", "a frame's block does not fit the resource table"},
        {"parameter record beyond the file", "the sprite's parameter record does not read"},
    };
    // Where a record or block does not fit, the table itself is damaged (cut short or worse): it is
    // named too, by what of the sprite at its offset does not fit.
    const std::map<std::string, std::string> tableReported = {
        {"block table beyond the file", "a sprite record"},
        {"record beyond the file", "a sprite record"},
        {"frame block offset beyond the file", "a frame block of the sprite"},
        {"frame block size beyond the file", "a frame block of the sprite"},
        {"parameter record beyond the file", "the parameter record of the sprite"},
    };
    // A frame whose block is there but does not unpack names the sprite, by the frame, when it is
    // first decoded.
    const std::map<std::string, unsigned> undecodable = {
        {"stored frame shorter than announced", 0},
        {"damaged zlib stream", 1},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        titlekit::SpriteSpec spec;
        // Only the zlib case needs compressed blocks, since its damage is a corrupt stream.
        spec.blocks = c.kind;
        spec.frames = {frame(picture(6, 4), 3), frame(picture(3, 3, 5), 5)};
        Bytes bytes;
        // The record is written at offset 0 with a parameter record holding looping = 1, so the
        // parameters can be checked to survive or not.
        ASSERT_TRUE(titlekit::encodeSpriteRecord(spec, 0, titlekit::encodeParamRecord("p", {RdtParam::byte("looping", 1)}),
                                                 bytes));
        titlekit::SpriteRecordInfo info;
        // The block offsets are read from the intact record, so every patch aims at where the
        // blocks really start.
        ASSERT_TRUE(titlekit::readSpriteRecord(bytes, 0, info));
        // Only "record beyond the file" moves the offset, to four bytes before the end.
        uint32_t offset = 0;
        c.patch(bytes, info, offset);
        // The RamFile reads straight from bytes, which stays alive for the whole loop iteration.
        dslib::RamFile file(bytes.data(), unsigned(bytes.size()));
        // The factory is never filled from a file; its name only shows up in the table-damage
        // report lines.
        dslib::RdtResourceFactory factory("/unused.rdt");
        // Collects the missing-data report lines produced while this iteration runs.
        test_support::MissingReports reports;
        {
            // The loader is built by hand over the patched file at the chosen offset, bypassing
            // name lookup, so its name is set next for the report lines.
            SpriteRef sprite(new RdtiPhoneSpriteResourceLoader(&factory, &file, offset));
            sprite.getLoader()->setName("/sprites/damaged");
            LoadedSprite loaded(sprite);
            SpriteResourceData* data = loaded.getData();
            std::vector<std::string> expected;
            // The resource line comes first and the file line second; summary() is compared in
            // that order.
            if (const auto reason = reported.find(c.what); reason != reported.end())
                expected.push_back("resource /sprites/damaged: damaged: " + reason->second);
            if (const auto table = tableReported.find(c.what); table != tableReported.end())
                expected.push_back("file /unused.rdt: damaged: " + table->second + " at " + std::to_string(offset) +
                                   " does not fit it");
            EXPECT_EQ(reports.summary(), expected);
            ASSERT_EQ(data != nullptr, c.loads);
            // A record that does not load has nothing more to check; continue leaves the scope, so
            // the loader is released before the next case.
            if (data == nullptr) continue;
            // The loader keeps only the frames that fit: a count of 9 in the information block
            // still gives 2 frames.
            ASSERT_EQ(data->getFrameCount(), c.drawable.size());
            for (unsigned i = 0; i < data->getFrameCount(); ++i) {
                EXPECT_EQ(data->frame(i)->time, c.times[i]) << "frame " << i;
                std::unique_ptr<uint8_t[]> texture(data->getDecompressedData(i));
                EXPECT_EQ(texture != nullptr, bool(c.drawable[i])) << "frame " << i;
                if (!c.drawable[i]) {
                    // A frame whose texture does not decode reports a zero width.
                    EXPECT_EQ(data->getSize(i).x, 0) << "a frame that is not drawn has no size";
                }
            }
            EXPECT_EQ(data->params() != nullptr, c.params);
            // The decode failure is reported only once the frame is decoded in the loop above, so
            // it is added after the first summary check.
            if (const auto frame = undecodable.find(c.what); frame != undecodable.end())
                expected.push_back("resource /sprites/damaged: damaged: frame " + std::to_string(frame->second) +
                                   " does not decode");
            EXPECT_EQ(reports.summary(), expected);
        }
        // Every reference taken while loading, including on damaged records, must be gone once the
        // loader is released.
        EXPECT_TRUE(factory.getCache().empty()) << "every block reference taken is released";
    }
}

TEST_F(SpriteLoaderTest, KeyHeldByABlockOfAnotherSizeIsNotHandedOut)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frame(picture(6, 4)), frame(picture(3, 3, 5))};
    spritetest::Table table({spriteResource("a", spec)});
    const uint32_t key = table.frameKey(0, 0);
    // A 3-byte block already sits at frame 0's key, so the loader finds the key taken by a block
    // of another size.
    table.factory->addToCache(key, new uint8_t[3], 3);
    {
        // The LoadedSprite is built from a temporary handle and loads at once.
        LoadedSprite loaded(SpriteRef(table.factory->create("/a")));
        ASSERT_NE(loaded.getData(), nullptr);
        // Frame 0 is left unbound instead of being pointed at the wrong-sized block, so it does
        // not decode.
        EXPECT_EQ(loaded->frame(0)->pixels, nullptr);
        std::unique_ptr<uint8_t[]> texture(loaded->getDecompressedData(0));
        EXPECT_EQ(texture, nullptr);
        EXPECT_NE(loaded->frame(1)->pixels, nullptr);
        // The loader took no reference on the mismatched block; its count stays at the one it was
        // added with.
        EXPECT_EQ(table.refCount(key), 1u);
    }
    // After unloading, the cache holds only the block added by hand; frame 1's block was released.
    EXPECT_EQ(table.factory->getCache().size(), 1u);
    EXPECT_EQ(table.refCount(key), 1u) << "the other block was neither taken nor released";
}

// Copies made through the resource manager of the global table (the placeholder comes from there).
class SpriteCloneTest : public SpriteLoaderTest {
protected:
    // Writes a trie-form table with the given resources plus "tools/broken", which the clone
    // functions hand out as their placeholder.
    void build(const std::vector<titlekit::RdtResource>& resources)
    {
        std::vector<titlekit::RdtResource> all = resources;
        titlekit::SpriteSpec broken;
        broken.frames = {frame(picture(4, 4, 9))};
        all.push_back(spriteResource("tools/broken", broken));
        std::string error;
        ASSERT_TRUE(titlekit::writeRdt(all, titlekit::RdtForm::Trie, m_table, error)) << error;
        // The file is registered as "/game.rdt" and opened below as "/Game.rdt".
        theDSLib.m_pFileMan->registerRamFile("/game.rdt", m_table.data(), unsigned(m_table.size()));
        m_manager.addRdtLoader("/Game.rdt");
        // addRdtLoader appends its factory, so the last factory is the one just built.
        m_factory = static_cast<dslib::RdtResourceFactory*>(m_manager.getFactories().back());
        m_previous = theDSLib.m_pResourceManager;
        // The clone functions go through the global resource manager, so it is swapped in here and
        // restored in TearDown.
        theDSLib.m_pResourceManager = &m_manager;
    }
    void TearDown() override { theDSLib.m_pResourceManager = m_previous; }

    // Looks the name up through the manager, without a leading slash.
    SpriteRef get(const char* name) { return SpriteRef(m_manager.getNonSafe(name)); }

    // Snapshots key to reference count, so one state of the cache can be compared with another.
    std::map<uint32_t, uint32_t> cacheCounts() const
    {
        std::map<uint32_t, uint32_t> counts;
        for (const auto& entry : m_factory->getCache()) counts[entry.first] = entry.second.refCount;
        return counts;
    }

    Bytes m_table;
    dslib::ResourceManager m_manager;
    dslib::RdtResourceFactory* m_factory = nullptr;
    dslib::ResourceManager* m_previous = nullptr;
};

TEST_F(SpriteCloneTest, EmptyOrForeignSourcesGiveThePlaceholder)
{
    titlekit::SpriteSpec spec;
    spec.frames = {frame(picture(6, 4))};
    build({spriteResource("sprites/a", spec), spriteResource("sprites/b", spec)});
    const SpriteRef broken = get("tools/broken");
    const SpriteRef a = get("sprites/a");
    const SpriteRef b = get("sprites/b");
    ASSERT_TRUE(broken && a && b);

    const SpriteRef empty;
    // cloneNonSafe gives an empty handle for an empty source; clone and cloneWithPalette give the
    // placeholder instead.
    EXPECT_FALSE(RdtiPhoneSpriteResourceLoader::cloneNonSafe(empty));
    EXPECT_EQ(RdtiPhoneSpriteResourceLoader::clone(empty), broken);
    EXPECT_EQ(RdtiPhoneSpriteResourceLoader::cloneWithPalette(empty, a), broken);
    // Only sprites of the resource table can be copied this way.
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // A system sprite loader over one 1x1 pixel is not a resource-table sprite.
    const SpriteRef system(new dslib::CarvossaSystemSpriteResourceLoader(nullptr, pixel, 1, 1, true));
    EXPECT_FALSE(RdtiPhoneSpriteResourceLoader::cloneNonSafe(system));
    EXPECT_EQ(RdtiPhoneSpriteResourceLoader::clone(system), broken);

    // The copy is a new loader that records its source and palette and reads the same record
    // through the same factory.
    const SpriteRef copy = RdtiPhoneSpriteResourceLoader::cloneWithPalette(a, b);
    auto* loader = dynamic_cast<RdtiPhoneSpriteResourceLoader*>(copy.getLoader());
    ASSERT_NE(loader, nullptr);
    const auto* source = static_cast<RdtiPhoneSpriteResourceLoader*>(a.getLoader());
    EXPECT_NE(copy, a);
    EXPECT_EQ(loader->getSpriteToClone(), a);
    EXPECT_EQ(loader->getPaletteToApply(), b);
    EXPECT_EQ(loader->getFactory(), source->getFactory());
    EXPECT_EQ(loader->getOffset(), source->getOffset());
    EXPECT_NE(loader->getFile(), source->getFile()) << "each loader reads through its own file";

    // A loader never holds itself.
    auto* own = static_cast<RdtiPhoneSpriteResourceLoader*>(b.getLoader());
    // Setting a loader as its own source or palette leaves that slot empty.
    own->setSpriteToClone(b);
    own->setPaletteToApply(b);
    EXPECT_FALSE(own->getSpriteToClone());
    EXPECT_FALSE(own->getPaletteToApply());
}

TEST_F(SpriteCloneTest, CopyGetsTexturesOfItsOwnAndReleasesTheSourceBlocks)
{
    titlekit::SpriteSpec spec;
    // frame() here sets time 2 and offsets 3 and -1; the same frame is used at positions 0 and 2.
    titlekit::SpriteFrameSpec shared = frame(picture(6, 4), 2, 3, -1);
    spec.frames = {shared, frame(picture(9, 3, 5), 4), shared};
    build({spriteResource("sprites/a", spec)});
    const SpriteRef source = get("sprites/a");
    // Keys of the table's blocks fall below the key offset plus the table size, so keys at or past
    // it cannot clash with any block of the table.
    const uint32_t pastFile = m_factory->getTexKeyOffset() + uint32_t(m_table.size());
    {
        LoadedSprite sourceLoaded(source);
        SpriteResourceData* src = sourceLoaded.getData();
        ASSERT_NE(src, nullptr);
        // Snapshot taken with only the source loaded, to compare against after the copy goes.
        const std::map<uint32_t, uint32_t> before = cacheCounts();
        const SpriteRef copyHandle = RdtiPhoneSpriteResourceLoader::clone(source);
        {
            LoadedSprite copyLoaded(copyHandle);
            SpriteResourceData* copy = copyLoaded.getData();
            ASSERT_NE(copy, nullptr);
            // Any auto-upload skip taken while copying has ended by the time the copy is loaded.
            EXPECT_EQ(dslib::ScopedSkipAutoUpload::ms_skipLevel, 0);
            ASSERT_EQ(copy->getFrameCount(), 3);
            EXPECT_EQ(copy->m_factory, m_factory);
            std::set<uint32_t> keys;
            for (unsigned i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                const SpriteResourceData::Frame* f = copy->frame(i);
                // The copy's frames hold decoded textures, not compressed blocks.
                EXPECT_EQ(f->flags & SpriteResourceData::FRAME_COMPRESSED, 0);
                EXPECT_EQ(before.count(f->textureKey), 0u) << "a key the cache did not hold";
                EXPECT_GE(f->textureKey, pastFile) << "clear of every block position of the table";
                keys.insert(f->textureKey);
                ASSERT_EQ(m_factory->getCache().at(f->textureKey).bytes, f->pixels);
                EXPECT_EQ(m_factory->getCache().at(f->textureKey).refCount, 1u);
                EXPECT_EQ(f->time, src->frame(i)->time);
                EXPECT_EQ(copy->getSize(i).x, src->getSize(i).x);
                EXPECT_EQ(copy->getDataSize(i).y, src->getDataSize(i).y);
                EXPECT_EQ(copy->getDataOffset(i).x, src->getDataOffset(i).x);
                std::unique_ptr<uint8_t[]> original(src->getDecompressedData(i));
                ASSERT_NE(original, nullptr);
                // The copy's texture bytes match the source frame decoded in full, over the padded
                // texture size.
                EXPECT_EQ(0, std::memcmp(original.get(), f->pixels, textureBytes(*src, i)));
            }
            // Three distinct keys, although frames 0 and 2 of the source share one block.
            EXPECT_EQ(keys.size(), 3u);
            std::map<uint32_t, uint32_t> now = cacheCounts();
            for (uint32_t key : keys) now.erase(key);
            EXPECT_EQ(now, before) << "the source blocks' references are back where they were";
            // The copy loaded its source only for the copying, so sourceLoaded is again its only
            // holder.
            EXPECT_EQ(source.getLoader()->getLoadCount(), 1u) << "the source was held only while copying";
        }
        EXPECT_EQ(cacheCounts(), before);
    }
    // With the source and the copy unloaded, nothing is left in the cache.
    EXPECT_TRUE(m_factory->getCache().empty());

    // A source that nobody holds is loaded for the copy and let go again; the copy keeps its textures.
    LoadedSprite lone(RdtiPhoneSpriteResourceLoader::clone(source));
    ASSERT_NE(lone.getData(), nullptr);
    EXPECT_EQ(source.getLoader()->getLoadCount(), 0u);
    EXPECT_EQ(source.getLoader()->getData(), nullptr);
    // The three entries are the copy's own textures; the source's blocks went with the source.
    EXPECT_EQ(m_factory->getCache().size(), 3u);
}

// Colours of frame 0 of the source map to the colours at the same places of the palette's frame 0;
// every frame of the copy is recoloured, keeping each pixel's own alpha.
class PaletteCloneTest : public SpriteCloneTest, public ::testing::WithParamInterface<uint16_t> {};

// Rows follow from the count: 8 colours at width 4 give a 4 x 2 image, filled row by row in RGBA
// order.
titlekit::Image pixels(uint32_t w, std::initializer_list<std::array<uint8_t, 4>> colours)
{
    titlekit::Image img;
    img.width = w;
    img.height = uint32_t(colours.size()) / w;
    for (const auto& c : colours) img.rgba.insert(img.rgba.end(), c.begin(), c.end());
    return img;
}

TEST_P(PaletteCloneTest, ColoursMapAfterFrameZeroOfThePalette)
{
    using C = std::array<uint8_t, 4>;
    // Opaque source colours A, B, Cc and E, and their mapped forms below.
    const C A{0xFF, 0, 0, 0xFF}, B{0, 0xFF, 0, 0xFF}, Cc{0, 0, 0xFF, 0xFF}, E{0xFF, 0xFF, 0xFF, 0xFF};
    const C clearE{0xFF, 0xFF, 0xFF, 0}, halfA{0xFF, 0, 0, 0x88};
    const C A2{0xFF, 0xFF, 0, 0xFF}, B2{0, 0xFF, 0xFF, 0xFF}, C2{0xFF, 0, 0xFF, 0xFF}, halfA2{0xFF, 0xFF, 0, 0x88};
    const C Z{0x88, 0x88, 0x88, 0xFF}, Y{0x44, 0x44, 0x44, 0xFF}, C3{0x22, 0x22, 0x22, 0xFF}, B3{0x66, 0x66, 0x66, 0xFF};

    auto sprite = [&](uint16_t format, std::vector<titlekit::Image> frames) {
        titlekit::SpriteSpec spec;
        spec.format = format;
        for (auto& img : frames) spec.frames.push_back(frame(std::move(img)));
        return spec;
    };
    const uint16_t format = GetParam();
    // First colour seen wins: A, B and C map to A2, B2 and C2; a clear pixel gives no colour.
    const titlekit::Image source0 = pixels(4, {A, B, A, clearE, Cc, Cc, B, A});
    // Following the first pixel of each colour in source0 gives A to A2, B to B2 and Cc to C2; the
    // later A, Cc and B pixels and the clear pixel add no mapping, so Z, Y, C3 and B3 are never
    // used.
    const titlekit::Image source1 = pixels(4, {A, B, Cc, E, halfA, clearE, B, Cc});
    const titlekit::Image palette0 = pixels(4, {A2, B2, Z, Y, C2, C3, B3, Z});
    const titlekit::Image want0 = pixels(4, {A2, B2, A2, clearE, C2, C2, B2, A2});
    // In frame 1, E has no mapping and stays E, halfA keeps its alpha 0x88 as halfA2, and the
    // clear pixel is left as it was.
    const titlekit::Image want1 = pixels(4, {A2, B2, C2, E, halfA2, clearE, B2, C2});
    build({spriteResource("src", sprite(format, {source0, source1})), spriteResource("pal", sprite(format, {palette0})),
           spriteResource("want", sprite(format, {want0, want1})),
           spriteResource("other", sprite(uint16_t(format % 3 + 1), {palette0}))});

    const SpriteRef src = get("src");
    // The source is never held by the caller here, so each clone loads it itself.
    LoadedSprite recoloured(RdtiPhoneSpriteResourceLoader::cloneWithPalette(src, get("pal")));
    LoadedSprite unchanged(RdtiPhoneSpriteResourceLoader::cloneWithPalette(src, get("other")));
    LoadedSprite want(get("want"));
    LoadedSprite original(src);
    ASSERT_TRUE(recoloured.getData() && unchanged.getData() && want.getData() && original.getData());
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<uint8_t[]> expected(want->getDecompressedData(i));
        std::unique_ptr<uint8_t[]> plain(original->getDecompressedData(i));
        ASSERT_TRUE(expected && plain);
        const uint32_t bytes = textureBytes(*want.getData(), i);
        EXPECT_EQ(0, std::memcmp(recoloured->frame(i)->pixels, expected.get(), bytes));
        // The unmapped clone must equal the source's own decoded frames byte for byte.
        EXPECT_EQ(0, std::memcmp(unchanged->frame(i)->pixels, plain.get(), bytes)) << "a palette of another format maps nothing";
        // Each copy gets textures under keys of its own.
        EXPECT_NE(recoloured->frame(i)->textureKey, unchanged->frame(i)->textureKey);
    }
}

// Each format is run separately as a test parameter.
INSTANTIATE_TEST_SUITE_P(Formats, PaletteCloneTest, ::testing::Values(1, 2, 3));

// The built sample title's resource table: every sprite the title names, with its frames and size.
TEST_F(SpriteLoaderTest, TheSampleTitleSpritesLoad)
{
    // The sample title's resource table must be built before this test.
    std::ifstream in(std::string(BOWSHOP_TITLE_DIR) + "game.rdt", std::ios::binary);
    ASSERT_TRUE(in) << "build the sample title first";
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dslib::RdtResourceFactory factory("/unused.rdt");
    // The factory reads the whole table from an in-memory copy of the file.
    factory.initFromFile(restest::ramFile(bytes));
    const struct {
        const char* name;
        unsigned frames;
        int w, h;
        bool looping;
    } sprites[] = {
        {"/tools/broken", 1, 32, 32, false},      {"/ui/menu/button", 1, 96, 32, false},
        {"/ui/menu/star", 1, 16, 16, true},       {"/characters/helper", 4, 48, 64, true},
        {"/ui/loading", 4, 32, 32, true},         {"/gui/coverpixel", 1, 8, 8, false},
    };
    for (const auto& c : sprites) {
        SCOPED_TRACE(c.name);
        LoadedSprite sprite(SpriteRef(factory.create(c.name)));
        ASSERT_NE(sprite.getData(), nullptr);
        ASSERT_EQ(sprite->getFrameCount(), c.frames);
        // The size is checked on the last frame, so multi-frame sprites are checked past frame 0.
        EXPECT_EQ(sprite->getSize(c.frames - 1).x, c.w << 12);
        EXPECT_EQ(sprite->getSize(c.frames - 1).y, c.h << 12);
        const ParamsResourceData* params = sprite->params();
        const dslib::Param* looping =
            params ? params->find(ParamsResourceData::hashName("looping", 7), -1, -1) : nullptr;
        // looping counts only when present and its first byte is 1.
        EXPECT_EQ(looping != nullptr && looping->getValue()[0] == 1, c.looping);
    }
    // Every name of the table is a sprite whose frames all decode: nothing goes to the missing-data
    // report.
    test_support::MissingReports reports;
    std::list<std::string> names;
    factory.getResourceList(names);
    // The table holds more names than the six listed.
    ASSERT_GT(names.size(), std::size(sprites));
    for (const std::string& name : names) {
        // Names from the list come without the leading slash that create expects.
        LoadedSprite sprite(SpriteRef(factory.create("/" + name)));
        ASSERT_NE(sprite.getData(), nullptr) << name;
        for (unsigned i = 0; i < sprite->getFrameCount(); ++i) {
            EXPECT_NE(std::unique_ptr<uint8_t[]>(sprite->getDecompressedData(i)), nullptr) << name << " frame " << i;
        }
    }
    EXPECT_TRUE(reports.lines().empty());
    LoadedSprite cover(SpriteRef(factory.create("/gui/coverpixel")));
    std::unique_ptr<uint8_t[]> white(cover->getDecompressedData(0));
    ASSERT_NE(white, nullptr);
    // The AND of the four RGBA bytes is 0xFF only if every byte is 0xFF.
    EXPECT_EQ(white[0] & white[1] & white[2] & white[3], 0xFF);
    // 7 * 8 * 4 + 7 * 4 = 252 is the red byte of pixel (7, 7) in the 8 x 8 RGBA texture.
    EXPECT_EQ(white[7 * 8 * 4 + 7 * 4], 0xFF) << "the whole square is white";
}

}  // namespace
