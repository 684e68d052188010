// Binary resources: whole files read or borrowed, relocatable blobs seen through the bounds-checked view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/BinaryResourceLoader.h"
#include "dslib/resource/BlobView.h"
#include "dslib/resource/FileResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "titlekit/blob.h"

namespace {

using dslib::BinaryResourceData;
using dslib::BinaryResourceLoader;
using dslib::BlobView;

// Packs each value as four bytes, least significant first, so words({0x0001B10B, 12, 0}) is twelve
// bytes starting 0B B1 01 00 0C 00 00 00, and a first byte of 0x0B is what the checks below look
// for.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// One block and what both BlobView::open and BinaryResourceData::fixup are expected to make of it;
// dataOffset and relocations are only compared when status is not BAD.
struct BlobCase {
    const char* what;
    std::vector<uint8_t> bytes;
    BlobView::Status status;
    uint32_t dataOffset;  // of the usable data within the block
    uint32_t relocations;
};

class BlobViewTest : public ::testing::TestWithParam<BlobCase> {};

// The same bytes go through the view and through fixup, so the two must agree: a BAD block gives
// fixup nullptr and an empty view, while any other block gives a pointer dataOffset bytes in and a
// view covering the rest, e.g. the 32-byte "D = 20" case gives data at 20 and a size of 12.
TEST_P(BlobViewTest, ClassifiesBlocks) {
    const BlobCase& c = GetParam();
    BlobView view;
    EXPECT_EQ(view.open(c.bytes.data(), uint32_t(c.bytes.size())), c.status);
    const uint8_t* data = BinaryResourceData::fixup(c.bytes.data(), unsigned(c.bytes.size()));
    if (c.status == BlobView::BAD) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(view.size(), 0u);
        return;
    }
    EXPECT_EQ(data, c.bytes.data() + c.dataOffset);
    EXPECT_EQ(view.dataOffset(), c.dataOffset);
    EXPECT_EQ(view.size(), c.bytes.size() - c.dataOffset);
    EXPECT_EQ(view.relocationCount(), c.relocations);
}

// Going by the expected values, the relocation words sit between byte 8 and the data offset, so D
// = 20 gives (20 - 8) / 4 = 3 relocations and D = 8 none. A D of 22 is expected to act as 20. A D
// below 8, or a relocation whose four bytes leave the data, makes the block BAD. No data after the
// header, or other leading bytes, leaves the whole block RAW.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlobViewTest,
    ::testing::Values(
        BlobCase{"seven bytes are raw", {0x0B, 0xB1, 0x01, 0x00, 0x08, 0x00, 0x00}, BlobView::RAW, 0, 0},
        BlobCase{"other magic", words({0x12345678, 8, 0}), BlobView::RAW, 0, 0},
        BlobCase{"data offset at the end", words({0x0001B10B, 12, 0}), BlobView::RAW, 0, 0},
        BlobCase{"D = 20, three relocations", words({0x0001B10B, 20, 0, 4, 8, 1, 2, 3}), BlobView::BLOB, 20, 3},
        BlobCase{"D = 22 is taken as 20", words({0x0001B10B, 22, 0, 4, 8, 1, 2, 3}), BlobView::BLOB, 20, 3},
        BlobCase{"fixed-up bit set", words({0x8001B10B, 12, 0, 5}), BlobView::BLOB, 12, 1},
        BlobCase{"D = 8, no relocations", words({0x0001B10B, 8, 7}), BlobView::BLOB, 8, 0},
        BlobCase{"relocation past the data", words({0x0001B10B, 12, 4, 0}), BlobView::BAD, 0, 0},
        BlobCase{"relocation of a huge offset", words({0x0001B10B, 12, 0xFFFFFFFC, 0}), BlobView::BAD, 0, 0},
        BlobCase{"data offset inside the header", words({0x0001B10B, 4, 0}), BlobView::BAD, 0, 0}),
    [](const auto& info) {
        // Test names may only hold letters, digits and underscores, so "D = 20, three relocations"
        // becomes D___20__three_relocations.
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Offsets from the builder are used directly as view offsets. The two offsetField calls become
// relocations 0 and 1 in the order they were made, and resolve reads the offset stored in a field
// and returns a pointer only if the asked-for length fits inside the image.
TEST(BlobViewAccessTest, ResolvesOffsetsWithinTheImage) {
    titlekit::BlobBuilder builder;
    const uint32_t head = builder.u32(2);          // count
    const uint32_t first = builder.offsetField(0);  // patched below
    const uint32_t second = builder.offsetField(0);
    const uint32_t wild = builder.u32(1000);        // an offset field outside the image
    const uint32_t hello = builder.text("hello");
    builder.align(4);
    const uint32_t number = builder.u32(0xCAFEF00D);
    builder.patchU32(first, hello);
    builder.patchU32(second, number);
    std::string error;
    const std::vector<uint8_t> blob = builder.build(error);
    ASSERT_FALSE(blob.empty()) << error;

    BlobView view;
    ASSERT_EQ(view.open(blob.data(), uint32_t(blob.size())), BlobView::BLOB);
    EXPECT_EQ(view.relocation(0), first);
    EXPECT_EQ(view.relocation(1), second);
    uint32_t count = 0;
    ASSERT_TRUE(view.readU32(head, count));
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(view.resolve(first, 6)), "hello");
    uint32_t value = 0;
    uint32_t at = 0;
    ASSERT_TRUE(view.resolveOffset(second, 4, at));
    ASSERT_TRUE(view.read(at, value));
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_EQ(view.resolve(second, 5), nullptr) << "5 bytes do not fit behind the last field";
    // The field holds 1000, which lies outside the image.
    EXPECT_EQ(view.resolve(wild, 1), nullptr);
    // Only two bytes remain at this offset, too few for the four-byte field itself.
    EXPECT_EQ(view.resolve(view.size() - 2, 1), nullptr);
    EXPECT_FALSE(view.read(view.size() - 3, value));
    // The image keeps its offsets: nothing was written into the block.
    EXPECT_EQ(blob[0], 0x0B);
    // The top bit of this byte is the fixed-up bit from the 0x8001B10B case, and it stays clear.
    EXPECT_EQ(blob[3], 0x00);
}

class BinaryResourceTest : public ::testing::Test {
protected:
    restest::EngineScope engine;
};

TEST_F(BinaryResourceTest, LoadsOwnedAndBorrowedBlocks) {
    titlekit::BlobBuilder builder;
    const uint32_t field = builder.offsetField(0);
    builder.patchU32(field, builder.text("level"));
    std::string error;
    const std::vector<uint8_t> blob = builder.build(error);

    // A file without memory of its own is read into an owned block, closed afterwards.
    Ref<dslib::File> stream(new restest::StreamFile(blob));
    // The -1 heap argument ends up as the first of Memory::getHeapIds(), as the next check shows.
    BinaryResourceLoader owned(stream, 4, -1);
    EXPECT_EQ(owned.getHeap(), dslib::Memory::getHeapIds()[0]);
    owned.load();
    auto* data = dynamic_cast<BinaryResourceData*>(owned.getData());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->owned());
    EXPECT_FALSE(data->file());
    EXPECT_FALSE(stream->isOpen());
    // The builder's header is eight bytes plus one four-byte relocation for the single
    // offsetField, so the data starts 12 bytes into the block.
    EXPECT_EQ(data->size(), blob.size() - 12);
    EXPECT_EQ(data->data(), data->block() + 12);
    EXPECT_STREQ(reinterpret_cast<const char*>(data->view().resolve(field, 6)), "level");
    EXPECT_EQ(data->data()[data->size()], 0) << "a zero one past the end";
    // The total counts the data bytes and the object itself, not the 12 header bytes.
    EXPECT_EQ(data->getTotalSize(), data->size() + sizeof(BinaryResourceData));

    // The copy gets a block of its own but keeps the header in front of the data, so the relocated
    // field still resolves in it.
    std::unique_ptr<BinaryResourceData> copy(static_cast<BinaryResourceData*>(data->clone()));
    EXPECT_TRUE(copy->owned());
    EXPECT_NE(copy->block(), data->block());
    EXPECT_EQ(copy->data() - copy->block(), 12);
    EXPECT_STREQ(reinterpret_cast<const char*>(copy->view().resolve(field, 6)), "level");
    owned.unload();

    // A file in memory, aligned and on the heap, is borrowed and kept open by the data.
    std::vector<uint8_t> bytes = blob;
    // The bytes stay alive for the whole block below, because the borrowed data points straight
    // into them.
    Ref<dslib::File> ram = restest::ramFile(bytes);
    {
        BinaryResourceLoader borrowed(ram, 4, -1);
        borrowed.load();
        auto* shared = dynamic_cast<BinaryResourceData*>(borrowed.getData());
        ASSERT_NE(shared, nullptr);
        EXPECT_FALSE(shared->owned());
        EXPECT_EQ(shared->block(), bytes.data());
        EXPECT_EQ(shared->file(), ram);
        EXPECT_TRUE(ram->isOpen());
        EXPECT_STREQ(reinterpret_cast<const char*>(shared->view().resolve(field, 6)), "level");
        std::unique_ptr<BinaryResourceData> sharedCopy(static_cast<BinaryResourceData*>(shared->clone()));
        EXPECT_EQ(sharedCopy->block(), bytes.data());
        EXPECT_EQ(ram.useCount(), 4) << "the handle, the loader, the data and its copy";
        // A second load of the same bytes sees the same image: nothing was fixed up in place.
        BinaryResourceLoader again(ram, 4, -1);
        again.load();
        EXPECT_EQ(static_cast<BinaryResourceData*>(again.getData())->data(), shared->data());
        EXPECT_EQ(bytes, blob);
    }
    // Once the loaders, the data and the copy are gone, only the test's own handle is left.
    EXPECT_EQ(ram.useCount(), 1);
}

// Each case runs once through a RAM file and once through a stream. The last case has a relocation
// at 8 with only 8 bytes of data, so it fails as a blob and is expected to give an empty result.
TEST_F(BinaryResourceTest, RawFilesEmptyFilesAndBadBlobs) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t size;
        bool hasData;
    } cases[] = {
        {"seven raw bytes", {1, 2, 3, 4, 5, 6, 7}, 7, true},
        {"an empty file", {}, 0, true},
        {"a blob whose relocation leaves the data", words({0x0001B10B, 12, 8, 0, 0}), 0, false},
    };
    for (const Case& c : cases) {
        for (bool stream : {false, true}) {
            Ref<dslib::File> file = stream ? Ref<dslib::File>(new restest::StreamFile(c.bytes)) : restest::ramFile(c.bytes);
            BinaryResourceLoader loader(file, 4, -1);
            loader.load();
            auto* data = dynamic_cast<BinaryResourceData*>(loader.getData());
            ASSERT_NE(data, nullptr) << c.what;
            EXPECT_EQ(data->size(), c.size) << c.what;
            // An empty RAM file is expected to give no data pointer, but an empty streamed file is
            // expected to give one.
            EXPECT_EQ(data->data() != nullptr, c.hasData && !(stream == false && c.bytes.empty())) << c.what << stream;
        }
    }
    // A loader with no file at all still produces a data object, just an empty one.
    BinaryResourceLoader none{Ref<dslib::File>(), 4, -1};
    none.load();
    auto* empty = dynamic_cast<BinaryResourceData*>(none.getData());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(empty->data(), nullptr);
}

TEST_F(BinaryResourceTest, AnyFileIsABinaryResource) {
    const std::string text = "{\"menu\": 1}";
    ASSERT_TRUE(theDSLib.m_pFileMan->registerRamFile("/menus/main.json", text.data(), unsigned(text.size())));
    dslib::ResourceManager manager;
    manager.appendFactory(new dslib::FileResourceFactory());
    EXPECT_FALSE(manager.getNonSafe("menus/other.json"));
    // The lookup is expected to find the registered file despite the different case and the
    // missing leading slash, and the loader keeps the registered name.
    dslib::ResourceRef<BinaryResourceData, 1> menu = manager.getNonSafe("Menus/Main.json");
    ASSERT_TRUE(menu);
    ASSERT_NE(menu.getData(), nullptr);
    EXPECT_EQ(menu->size(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(menu->data()), menu->size()), text);
    EXPECT_EQ(menu.getLoader()->getName(), "/menus/main.json");
}

}  // namespace
