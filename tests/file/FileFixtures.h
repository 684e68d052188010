// Shared helpers of the file tests: a private temporary folder that is the title's folder on disk,
// and the CRC table the engine fills at start-up.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/core/Memory.h"
#include "dslib/core/file/File.h"
#include "dslib/core/math/Math.h"
#include "dslibi/dslibi.h"
#include "titlekit/archive.h"

namespace filetest {

using Bytes = std::vector<uint8_t>;

// What the engine's start-up prepares before files are read: the CRC table and the heap.
inline void prepareEngine() {
    static const bool ready = [] {
        dslib::Math::initCRC32Table();
        dslib::Memory::init(false);
        return true;
    }();
    (void)ready;
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Everything an opened file gives from where it stands.
inline Bytes readAll(dslib::File& file) {
    Bytes out(file.getLength() + 16);
    out.resize(file.readRaw(out.data(), unsigned(out.size())));
    return out;
}

// Deterministic bytes that compress somewhat, like real assets.
inline Bytes patternBytes(size_t size, uint32_t seed) {
    Bytes out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>((i % 64 < 40) ? 'a' + (i / 64) % 26 : (x >> 16));
    }
    return out;
}

inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder (removed at the end) that is also made the title's folder of the platform layer.
class TitleFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareEngine();
        const char* base = std::getenv("BOWSHOP_TEST_TMP");
        std::filesystem::path parent = base ? base : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / "file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_title = m_root / "title";
        std::filesystem::create_directories(m_title);
        DSLIBI_InitFS((m_title.string() + "/").c_str());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::filesystem::path m_root;
    std::filesystem::path m_title;
};

// One seek followed by a read of `ask` bytes, and what must come of it.
struct SeekCase {
    int offset;
    dslib::File::Origin origin;
    int startAt;       // position before the seek
    int position;      // position after the seek
    unsigned ask;
    unsigned moved;
};

inline const SeekCase kSeekCases[] = {
    {3, dslib::File::Start, 0, 3, 4, 4},
    {-2, dslib::File::End, 0, 8, 5, 2},       // a read near the end moves what is left
    {0, dslib::File::End, 0, 10, 1, 0},       // at the end nothing moves
    {25, dslib::File::Start, 0, 10, 4, 0},    // past the end stops at the end
    {-5, dslib::File::Start, 0, 0, 3, 3},     // before the start stops at the start
    {4, dslib::File::Current, 5, 9, 3, 1},
    {-9, dslib::File::Current, 5, 0, 2, 2},
    {0x7FFFFFFF, dslib::File::Current, 5, 10, 1, 0},  // no overflow in the sum
    {INT32_MIN, dslib::File::End, 0, 0, 10, 10},
};

// Runs every seek case against a freshly opened file of the ten bytes 0..9.
inline void checkSeekCases(const std::function<std::unique_ptr<dslib::File>()>& make) {
    for (const SeekCase& c : kSeekCases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " origin " << c.origin << " from " << c.startAt);
        std::unique_ptr<dslib::File> file = make();
        ASSERT_TRUE(file->open(""));
        ASSERT_EQ(file->getLength(), 10u);
        file->setPosition(c.startAt, dslib::File::Start);
        file->setPosition(c.offset, c.origin);
        EXPECT_EQ(file->getPosition(), c.position);
        uint8_t out[16];
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(file->readRaw(out, c.ask), c.moved);
        for (unsigned i = 0; i < c.moved; ++i) EXPECT_EQ(out[i], c.position + i);
        EXPECT_EQ(out[c.moved], 0xEE) << "nothing beyond what was moved is written";
        EXPECT_EQ(file->getPosition(), int(c.position + c.moved));
    }
}

}  // namespace filetest
