// Memory files, windows and compressed blocks: positions, clamping and unpacking.
#include <cstring>
#include <memory>

#include "FileFixtures.h"
#include "dslib/core/file/ArchiveFile.h"
#include "dslib/core/file/NcrFile.h"
#include "dslib/core/file/RamFile.h"

using dslib::File;
using filetest::Bytes;
using filetest::checkSeekCases;

namespace {

// Each byte equals its index, so the shared seek check can expect the byte at position p to be p.
const uint8_t kTen[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The same ten bytes with three bytes before and two after, for windows.
const uint8_t kPadded[15] = {0xA0, 0xA1, 0xA2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xB0, 0xB1};

// The head is a method byte followed by a three-byte little-endian length: the hand-built 0x0F
// case below has length bytes 3, 0, 0 and holds "xyz".
Bytes storedBlock(const Bytes& data) { return titlekit::compressedBlock(data, titlekit::BlockKind::Stored); }
Bytes zlibBlock(const Bytes& data) { return titlekit::compressedBlock(data, titlekit::BlockKind::Zlib); }

// The same nine seek cases run against a memory file, a window and a compressed block, so all
// three must clamp positions and reads the same way.
TEST(FileKinds, SeeksAndReadsStayInsideTheData) {
    {
        SCOPED_TRACE("memory file");
        checkSeekCases([] { return std::make_unique<dslib::RamFile>(kTen, 10); });
    }
    {
        SCOPED_TRACE("window");
        // The window starts at carrier offset 3 and is 10 bytes long, so it sees exactly 0..9; a
        // read that strayed would bring in a 0xA? or 0xB? padding byte and fail the value check.
        checkSeekCases([] { return std::make_unique<dslib::ArchiveFile>(new dslib::RamFile(kPadded, 15), 3, 10); });
    }
    {
        SCOPED_TRACE("compressed block");
        // The block is static because the lambda captures nothing and every case reopens a new
        // file over the same bytes.
        static const Bytes block = zlibBlock(Bytes(kTen, kTen + 10));
        checkSeekCases([] {
            // The fourth argument is the unpacked length, 10, matching what the seek cases expect
            // from getLength.
            return std::make_unique<dslib::NcrFile>(new dslib::RamFile(block.data(), unsigned(block.size())), 0,
                                                    int(block.size()), 10);
        });
    }
}

TEST(FileKinds, WritesStayInsideTheData) {
    uint8_t block[15];
    std::memcpy(block, kPadded, sizeof block);
    // The window is built over a writable copy so the test can see which carrier bytes a write
    // reaches.
    dslib::ArchiveFile window(new dslib::RamFile(block, sizeof block), 3, 10);
    ASSERT_TRUE(window.open(""));
    // Window position 8 is carrier index 3 + 8 = 11, so only indices 11 and 12 are inside and a
    // 6-byte write moves 2.
    window.setPosition(-2, File::End);
    const uint8_t ones[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(window.writeRaw(ones, 6), 2u);
    EXPECT_EQ(block[11], 1);
    EXPECT_EQ(block[12], 1);
    EXPECT_EQ(block[13], 0xB0) << "the byte after the window is untouched";

    uint8_t small[6] = {9, 9, 9, 9, 9, 9};
    // The memory file is given 4 of the array's 6 bytes; small[4] staying 9 shows the write
    // stopped at the given length.
    dslib::RamFile ram(small, 4);
    ASSERT_TRUE(ram.open(""));
    EXPECT_EQ(ram.writeRaw(ones, 6), 4u);
    EXPECT_EQ(small[3], 1);
    EXPECT_EQ(small[4], 9);
}

TEST(FileKinds, MemoryFileStateAndClone) {
    // A null data pointer counts as no file, whatever length is given.
    dslib::RamFile missing(nullptr, 5);
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.open(""));

    dslib::RamFile file(kTen, 10);
    EXPECT_EQ(file.getTypeFlags(), unsigned(File::TYPE_MEMORY));
    ASSERT_TRUE(file.open(""));
    EXPECT_TRUE(file.isRegularFile());
    file.setPosition(4, File::Start);
    // getData points at the current position, here kTen + 4, not at the start of the data.
    EXPECT_EQ(file.getData(), kTen + 4);
    // The clone knows its length before it is opened but does not share the source's open state.
    std::unique_ptr<File> copy(file.clone());
    EXPECT_TRUE(copy->exists());
    EXPECT_FALSE(copy->isOpen());
    EXPECT_EQ(copy->getLength(), 10u);
    file.close();
    EXPECT_EQ(file.getPosition(), 0);
}

// Offset 3 plus length 12 ends exactly at the carrier's 15 bytes and opens; length 13 ends one
// byte past it and fails.
TEST(FileKinds, WindowOpensOnlyInsideItsCarrier) {
    dslib::ArchiveFile inside(new dslib::RamFile(kPadded, 15), 3, 12);
    EXPECT_TRUE(inside.open(""));
    dslib::ArchiveFile outside(new dslib::RamFile(kPadded, 15), 3, 13);
    EXPECT_FALSE(outside.open(""));
    EXPECT_FALSE(outside.isOpen());
    // An offset far past the 15-byte carrier must be refused even though offset plus length does
    // not fit in 32 bits.
    dslib::ArchiveFile farAway(new dslib::RamFile(kPadded, 15), 0xFFFFFFF0u, 0x20);
    EXPECT_FALSE(farAway.open(""));
    EXPECT_EQ(inside.getTypeFlags(), unsigned(File::TYPE_MEMORY | File::TYPE_WINDOW));
    // After opening, the window's data pointer is the carrier's data moved on by the window
    // offset.
    EXPECT_EQ(inside.getData(), kPadded + 3);
}

struct BlockCase {
    const char* name;
    Bytes block;
    bool opens;
    Bytes content;
};

// Each case says whether the block must open and, if so, its exact unpacked bytes; the broken ones
// are made by editing good blocks.
std::vector<BlockCase> blockCases() {
    const Bytes abc = filetest::bytesOf("abc");
    const Bytes big = filetest::patternBytes(5000, 1);
    Bytes method0F = {0x0F, 3, 0, 0, 'x', 'y', 'z'};
    Bytes unknown = storedBlock(abc);
    unknown[0] = 0x20;
    Bytes truncatedStored = storedBlock(abc);
    truncatedStored.pop_back();
    Bytes damaged = zlibBlock(big);
    // Flipping a byte in the middle of the compressed body must break either the deflate stream or
    // its checksum.
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes cut = zlibBlock(big);
    cut.resize(cut.size() - 10);
    Bytes shortAnnounced = zlibBlock(big);
    shortAnnounced[1] = 0x10;  // announces 4880 + ... less than the stream holds
    Bytes longAnnounced = zlibBlock(big);
    // Big is 5000 = 0x001388 bytes; the second length byte 0x13 becomes 0x20, announcing 0x002088
    // = 8328.
    longAnnounced[2] = 0x20;  // announces more than the stream holds
    // The largest block holds 0xFFFFFF = 16,777,215 zeros, the most the three-byte length can
    // announce.
    return {
        {"stored", storedBlock(abc), true, abc},
        {"method byte 0x0F counts as stored", method0F, true, filetest::bytesOf("xyz")},
        {"zlib", zlibBlock(big), true, big},
        {"empty zlib", zlibBlock(Bytes()), true, Bytes()},
        {"empty stored", storedBlock(Bytes()), true, Bytes()},
        {"unknown method", unknown, false, {}},
        {"stored body shorter than announced", truncatedStored, false, {}},
        {"damaged zlib body", damaged, false, {}},
        {"zlib body cut short", cut, false, {}},
        {"zlib stream longer than announced", shortAnnounced, false, {}},
        {"zlib stream shorter than announced", longAnnounced, false, {}},
        {"head only, cut", Bytes{0x10, 0x05}, false, {}},
        // Deflate's best ratio, reached by the largest block of zeros, still opens; a few bytes
        // announcing megabytes are turned away.
        {"largest block at the best ratio", zlibBlock(Bytes(0xFFFFFF, 0)), true, Bytes(0xFFFFFF, 0)},
        {"six bytes announcing 16 MB", Bytes{0x10, 0xFF, 0xFF, 0xFF, 0x78, 0x9C}, false, {}},
    };
}

TEST(FileKinds, CompressedBlocksOpenOnlyWhenWhole) {
    for (const BlockCase& c : blockCases()) {
        SCOPED_TRACE(c.name);
        // The given length 77 matches no case, so the check below that it changes on opening
        // really tests the unpacked length.
        dslib::NcrFile file(new dslib::RamFile(c.block.data(), unsigned(c.block.size())), 0, -1, 77);
        EXPECT_EQ(file.getLength(), 77u) << "the given length until opened";
        ASSERT_EQ(file.open(""), c.opens);
        EXPECT_EQ(file.isOpen(), c.opens);
        if (!c.opens) {
            // A failed open leaves no unpacked data, reads nothing and keeps no shared buffer.
            EXPECT_EQ(file.getTempData(), nullptr);
            uint8_t out[4];
            EXPECT_EQ(file.readRaw(out, 4), 0u);
            EXPECT_FALSE(file.holdsSharedBuffer());
            continue;
        }
        ASSERT_EQ(file.getLength(), c.content.size());
        // The buffer is 8 bytes larger than the content and pre-filled, so a read that ran on past
        // the content would return more than the expected count.
        Bytes out(c.content.size() + 8, 0xEE);
        EXPECT_EQ(file.readRaw(out.data(), unsigned(out.size())), c.content.size());
        out.resize(c.content.size());
        EXPECT_EQ(out, c.content);
        file.close();
        // Closing drops the unpacked length to 0 rather than going back to the given 77.
        EXPECT_EQ(file.getLength(), 0u);
    }
}

// A damaged member opened after a good one must not come out holding the good one's bytes.
TEST(FileKinds, DamagedBlockNeverShowsAnEarlierBlocksBytes) {
    // Seeds 2 and 3 give different bytes, so leftovers of the good block in the shared buffer
    // would be noticed.
    const Bytes good = zlibBlock(filetest::patternBytes(3000, 2));
    Bytes bad = zlibBlock(filetest::patternBytes(3000, 3));
    bad[bad.size() - 3] ^= 0xFF;  // the Adler-32 no longer matches
    {
        // First is destroyed at the end of this scope, which must hand the shared buffer back.
        dslib::NcrFile first(new dslib::RamFile(good.data(), unsigned(good.size())), 0, -1, 0);
        ASSERT_TRUE(first.open(""));
        EXPECT_TRUE(first.holdsSharedBuffer());
    }
    dslib::NcrFile second(new dslib::RamFile(bad.data(), unsigned(bad.size())), 0, -1, 0);
    EXPECT_FALSE(second.open(""));
    // The damaged block fails its check and leaves no data behind, so it cannot expose what the
    // good block unpacked into the shared buffer.
    EXPECT_EQ(second.getTempData(), nullptr);
    // The shared buffer was handed back: the next good block takes it.
    dslib::NcrFile third(new dslib::RamFile(good.data(), unsigned(good.size())), 0, -1, 0);
    ASSERT_TRUE(third.open(""));
    EXPECT_TRUE(third.holdsSharedBuffer());
}

TEST(FileKinds, SharedBufferGoesToOneOpenFileBelowItsSize) {
    // A content one byte below kSharedBufferSize may take the shared buffer; one of exactly that
    // size may not.
    const Bytes justBelow = zlibBlock(Bytes(dslib::NcrFile::kSharedBufferSize - 1, 7));
    const Bytes exactly = zlibBlock(Bytes(dslib::NcrFile::kSharedBufferSize, 7));
    auto make = [](const Bytes& b) {
        return std::make_unique<dslib::NcrFile>(new dslib::RamFile(b.data(), unsigned(b.size())), 0, -1, 0);
    };
    auto big = make(exactly);
    ASSERT_TRUE(big->open(""));
    // The full-size content gets a buffer of its own even though the shared one is free.
    EXPECT_FALSE(big->holdsSharedBuffer());

    auto first = make(justBelow);
    auto second = make(justBelow);
    ASSERT_TRUE(first->open(""));
    ASSERT_TRUE(second->open(""));
    EXPECT_TRUE(first->holdsSharedBuffer());
    // Only one open file holds the shared buffer at a time; second unpacks the same bytes into a
    // buffer of its own.
    EXPECT_FALSE(second->holdsSharedBuffer());
    EXPECT_EQ(std::memcmp(first->getTempData(), second->getTempData(), justBelow.size() - 4), 0);
    // Closing first hands the buffer back, so third takes it.
    first->close();
    auto third = make(justBelow);
    ASSERT_TRUE(third->open(""));
    EXPECT_TRUE(third->holdsSharedBuffer());
}

TEST(FileKinds, CompressedFileFlagsAndClone) {
    const Bytes block = zlibBlock(filetest::patternBytes(100, 4));
    Bytes padded(5, 0);
    padded.insert(padded.end(), block.begin(), block.end());
    dslib::NcrFile atZero(new dslib::RamFile(block.data(), unsigned(block.size())), 0, int(block.size()), 0);
    // At offset 0 the block has no window flag; at offset 5 inside the padded carrier it has
    // TYPE_WINDOW as well.
    EXPECT_EQ(atZero.getTypeFlags(), unsigned(File::TYPE_COMPRESSED | File::TYPE_MEMORY));
    dslib::NcrFile inside(new dslib::RamFile(padded.data(), unsigned(padded.size())), 5, int(block.size()), 0);
    EXPECT_EQ(inside.getTypeFlags(), unsigned(File::TYPE_COMPRESSED | File::TYPE_WINDOW | File::TYPE_MEMORY));
    ASSERT_TRUE(inside.open(""));
    // The clone starts unopened and unpacks the same 100 bytes on its own open.
    std::unique_ptr<File> copy(inside.clone());
    EXPECT_FALSE(copy->isOpen());
    ASSERT_TRUE(copy->open(""));
    EXPECT_EQ(copy->getLength(), 100u);
    EXPECT_EQ(std::memcmp(copy->getTempData(), inside.getTempData(), 100), 0);
}

}  // namespace
