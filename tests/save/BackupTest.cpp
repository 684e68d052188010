#include "SaveFixture.h"

#include "dslib/save/BackupStream.h"
#include "dslib/save/Blob.h"

#include <numeric>
#include <sstream>

namespace savetest {
namespace {

using dslib::Backup;
using dslib::BufferedForwardBackupStreamRead;
using dslib::BufferedForwardBackupStreamWrite;

class BackupTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        ASSERT_TRUE(Backup::init());
        countErrors();
    }
};

TEST_F(BackupTest, ReadsPastTheEndGiveZeros)
{
    EXPECT_EQ(readSave(), std::vector<uint8_t>(1024, 0));
    std::vector<uint8_t> buffer(1024, 0xEE);
    EXPECT_EQ(Backup::read(0, buffer.data(), 12), 0u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12), std::vector<uint8_t>(12, 0));
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    EXPECT_EQ(Backup::read(1024, buffer.data(), 1024), 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1024, 0));
    // Beyond the end too: a short save reads as zeros rather than failing every start.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    EXPECT_EQ(Backup::read(5000, buffer.data(), 1024), 0u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(ms_errors, 0);
}

TEST_F(BackupTest, AWritePastTheEndPadsWithZeros)
{
    std::vector<uint8_t> start(1024);
    std::iota(start.begin(), start.end(), 0);
    ASSERT_EQ(Backup::write(0, start.data(), 1024), 0u);
    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(Backup::write(3000, data, sizeof data), 0u);
    const std::vector<uint8_t> file = readSave();
    ASSERT_EQ(file.size(), 3010u);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), file.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + 1024, file.begin() + 3000, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(data, data + 10, file.begin() + 3000));
    // Outside the memory nothing is written and the failure is reported.
    EXPECT_EQ(Backup::write(Backup::kSize - 4, data, 10), 1u);
    EXPECT_EQ(ms_errors, 1);
    EXPECT_EQ(readSave(), file);
}

TEST_F(BackupTest, AMissingFileIsAReadError)
{
    std::remove(savePath().c_str());
    uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(Backup::read(0, buffer, 4), 1u);
    EXPECT_EQ(ms_errors, 1);
}

TEST_F(BackupTest, UnchangedRecordsAreNotWrittenBack)
{
    std::vector<uint8_t> record(1780);
    std::iota(record.begin(), record.end(), 3);
    {
        BufferedForwardBackupStreamWrite writer(1024, 1780);
        writer.serialize(record.data(), 1780);
        EXPECT_EQ(writer.getPosition(), 1780u);
        // Both pages changed: 1024 bytes at 1024, then 756 at 2048.
        EXPECT_TRUE(writer.update());
        EXPECT_TRUE(writer.update());
        EXPECT_FALSE(writer.update());
        EXPECT_EQ(writer.getCRC32(), crc32Of(record.data(), record.size()));
    }
    ASSERT_EQ(readSave().size(), 2804u);
    newRun();
    std::vector<uint8_t> read(1780);
    {
        BufferedForwardBackupStreamRead reader(1024, 1780);
        reader.serialize(read.data(), 1780);
        EXPECT_EQ(reader.getCRC32(), crc32Of(record.data(), record.size()));
    }
    EXPECT_EQ(read, record);
    {
        BufferedForwardBackupStreamWrite writer(1024, 1780);
        writer.serialize(read.data(), 1780);
        EXPECT_FALSE(writer.update());
    }
    read[1500] ^= 1;
    {
        BufferedForwardBackupStreamWrite writer(1024, 1780);
        writer.serialize(read.data(), 1780);
        EXPECT_TRUE(writer.update());
        EXPECT_FALSE(writer.update());
    }
    EXPECT_EQ(readSave()[1024 + 1500], read[1500]);
}

TEST_F(BackupTest, TextFieldsAreCutOrPadded)
{
    {
        BufferedForwardBackupStreamWrite writer(1024, 16);
        std::string shortText = "bows", longText = "ribbonshop";
        writer.serialize(shortText, 8);
        writer.serialize(longText, 8);
        writer.flush();
    }
    const std::vector<uint8_t> file = readSave();
    EXPECT_EQ(std::string(file.begin() + 1024, file.begin() + 1040), std::string("bows\0\0\0\0ribbonsh", 16));
    BufferedForwardBackupStreamRead reader(1024, 16);
    std::string a, b;
    reader.serialize(a, 8);
    reader.serialize(b, 8);
    EXPECT_EQ(a, "bows");
    EXPECT_EQ(b, "ribbonsh");
}

TEST_F(BackupTest, ReaderPagesBeyondTheMemoryAreZeros)
{
    std::vector<uint8_t> ones(1024, 1);
    ASSERT_EQ(Backup::write(Backup::kSize - 1024, ones.data(), 1024), 0u);
    BufferedForwardBackupStreamRead reader(Backup::kSize - 1024, 2048);
    std::vector<uint8_t> read(2048, 0xEE);
    reader.serialize(read.data(), 2048);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 1024), ones);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 1024, read.end()), std::vector<uint8_t>(1024, 0));
    EXPECT_EQ(ms_errors, 0);
}

TEST_F(BackupTest, RandomAccessStreamWritesOnlyChangedClusters)
{
    std::vector<uint8_t> data(300);
    std::iota(data.begin(), data.end(), 1);
    {
        dslib::BackupStreamWrite stream(200, 300);
        stream.serialize(data.data(), 300);
    }
    std::vector<uint8_t> file = readSave();
    ASSERT_GE(file.size(), 500u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 200));
    const uint64_t inode = saveInode();
    {
        dslib::BackupStreamWrite stream(200, 300);
        stream.serialize(data.data(), 300);
        dslib::BackupStreamRead check(200, 300);
        EXPECT_EQ(check.getCRC32(), crc32Of(data.data(), data.size()));
    }
    EXPECT_EQ(saveInode(), inode);

    dslib::BackupStreamRead stream(250, 100);
    uint8_t byte = 0;
    stream.seek(6, 0);  // backup offset 256: cluster 1, position 0
    stream.seek(5, 1);
    EXPECT_EQ(stream.getPosition(), 11u);
    stream.seek(-10, 1);  // back into cluster 0, at 251
    stream.read(&byte, 1);
    EXPECT_EQ(byte, data[51]);

    std::string text = "ok";
    {
        dslib::BackupStreamWrite writer(600, 8);
        writer.serialize(text, 8);
    }
    dslib::BackupStreamRead reader(600, 8);
    std::string back = "x";
    reader.serialize(back, 8);
    EXPECT_EQ(back, "ok");
    EXPECT_EQ(ms_errors, 0);
}

TEST(Blob, GrowsAlignsAndReadsBack)
{
    blob::Blob bytes(4, 4);
    const uint8_t three[3] = {1, 2, 3};
    bytes.add(three, 3);
    EXPECT_EQ(bytes.capacity(), 4u);
    bytes.add(three, 2);
    EXPECT_EQ(bytes.capacity(), 8u);
    EXPECT_EQ(bytes.data()[7], blob::Blob::kFillByte);
    bytes.align(4, 0);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.data() + 5, bytes.data() + 8), std::vector<uint8_t>(3, 0));
    blob::Blob copy = bytes;
    std::ostringstream out;
    copy.writeTo(out);
    EXPECT_EQ(out.str().size(), 8u);
    // A blob that cannot grow refuses bytes instead of writing past its end.
    blob::Blob fixed(2, 0);
    fixed.add(three, 3);
    EXPECT_EQ(fixed.size(), 0u);

    unsigned char source[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    for (bool copyBytes : {false, true}) {
        blob::ReadBlob reader(source, 8, 4, 4, copyBytes);
        uint8_t a[3], b[4];
        reader.rw(a, 3);
        reader.rw(blob::Align{4, 0});
        reader.rw(b, 4);
        EXPECT_EQ(std::vector<uint8_t>(b, b + 4), std::vector<uint8_t>(source + 4, source + 8));
        blob::ReadBlob again = reader;
        EXPECT_EQ(again.getPosition(), 8u);
    }
    blob::WriteBlob writer(2, 2);
    uint32_t word = 0x01020304;
    writer.rw(&word, 4);
    writer.rw(blob::Fill{2, 0xAA});
    writer.rw(blob::Align{8, 0});
    EXPECT_EQ(writer.getBlob().size(), 8u);
}

}  // namespace
}  // namespace savetest
