// The platform layer's file records: existence, reading, atomic rewriting, positions, path bounds.
#include "dslibi/dslibi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string bytes100()
{
    std::string s;
    for (int i = 0; i < 100; ++i)
        s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

class FileInfoTest : public ::testing::Test {
protected:
    void SetUp() override { DSLIBI_InitFS(dir.path().c_str()); }
    void TearDown() override { DSLIBI_InitFS(""); }

    TempDir dir;
    DSLIBI_FileInfo record;
};

TEST_F(FileInfoTest, MissingPathGivesAnInvalidRecordThatDoesNothing)
{
    EXPECT_EQ(0, DSLIBI_InitFileInfo("missing.bin", &record, 0));
    EXPECT_EQ(0, DSLIBI_GetFileLength(&record));
    EXPECT_EQ(0, DSLIBI_GetPosition(&record));
    EXPECT_FALSE(DSLIBI_IsFile(&record));
    EXPECT_FALSE(DSLIBI_IsDir(&record));
    EXPECT_EQ(0, DSLIBI_OpenFile(&record));
    char buffer[4];
    EXPECT_EQ(0, DSLIBI_ReadFile(&record, buffer, 4));
    EXPECT_EQ(0, DSLIBI_WriteFile(&record, buffer, 4));
    EXPECT_EQ(0, DSLIBI_SetPosition(&record, 10, 0));
    DSLIBI_CloseFile(&record);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "missing.bin"));
}

TEST_F(FileInfoTest, DirectoryIsAValidDirectoryRecord)
{
    std::filesystem::create_directory(dir.path() + "sub");
    ASSERT_EQ(1, DSLIBI_InitFileInfo("sub", &record, 0));
    EXPECT_TRUE(DSLIBI_IsDir(&record));
    EXPECT_FALSE(DSLIBI_IsFile(&record));
}

TEST_F(FileInfoTest, RelativeAndAbsoluteNamesReachTheSameFile)
{
    const std::string full = dir.write("data.bin", "hello");
    DSLIBI_FileInfo absolute;
    ASSERT_EQ(1, DSLIBI_InitFileInfo("data.bin", &record, 0));
    ASSERT_EQ(1, DSLIBI_InitFileInfo(full.c_str(), &absolute, 1));
    EXPECT_STREQ(absolute.path, record.path);
    EXPECT_TRUE(DSLIBI_IsFile(&record));
}

TEST_F(FileInfoTest, ReadingTracksThePositionAndSeeksFromEveryOrigin)
{
    dir.write("data.bin", bytes100());
    ASSERT_EQ(1, DSLIBI_InitFileInfo("data.bin", &record, 0));
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    EXPECT_EQ(100, DSLIBI_GetFileLength(&record));
    EXPECT_EQ(0, DSLIBI_GetPosition(&record));

    char buffer[200] = {};
    EXPECT_EQ(10, DSLIBI_ReadFile(&record, buffer, 10));
    EXPECT_EQ(0, std::memcmp(buffer, bytes100().data(), 10));
    EXPECT_EQ(10, DSLIBI_GetPosition(&record));
    EXPECT_EQ(15, DSLIBI_SetPosition(&record, 5, 1));
    EXPECT_EQ(98, DSLIBI_SetPosition(&record, -2, 2));
    EXPECT_EQ(2, DSLIBI_ReadFile(&record, buffer, 200));   // a short read at the end
    EXPECT_EQ(100, DSLIBI_GetPosition(&record));
    EXPECT_EQ(0, DSLIBI_ReadFile(&record, buffer, 200));
    EXPECT_EQ(3, DSLIBI_SetPosition(&record, 3, 0));
    EXPECT_EQ(3, DSLIBI_SetPosition(&record, -5, 0)) << "a failed seek keeps the position";

    DSLIBI_CloseFile(&record);
    EXPECT_EQ(-1, record.fd);
    EXPECT_TRUE(record.valid);
}

// Read mode opens read-write where it can: a write through the record lands in place.
// A file past what the record's length can say (a save that grew without bound) still opens and
// reads from its start; its length says as much as the field holds.
TEST_F(FileInfoTest, AFileLongerThanTheRecordCanSayReadsFromItsStart)
{
    const std::string big = dir.write("big.bin", "PELN");
    std::error_code ec;
    std::filesystem::resize_file(big, (uint64_t{5} << 30) + 3, ec);   // sparse: no room taken
    if (ec)
        GTEST_SKIP() << "no file of 5 GiB here: " << ec.message();
    ASSERT_EQ(1, DSLIBI_InitFileInfo(big.c_str(), &record, 1));
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    EXPECT_EQ(UINT32_MAX, static_cast<uint32_t>(DSLIBI_GetFileLength(&record)));
    char head[4] = {};
    EXPECT_EQ(4, DSLIBI_ReadFile(&record, head, 4));
    EXPECT_EQ(std::string(head, 4), "PELN");
    DSLIBI_CloseFile(&record);
}

TEST_F(FileInfoTest, ReadModeOfAWritableFileWritesInPlace)
{
    const std::string full = dir.write("data.bin", bytes100());
    ASSERT_EQ(1, DSLIBI_InitFileInfo("data.bin", &record, 0));
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    DSLIBI_SetPosition(&record, 40, 0);
    EXPECT_EQ(3, DSLIBI_WriteFile(&record, "XYZ", 3));
    EXPECT_EQ(43, DSLIBI_GetPosition(&record));
    DSLIBI_CloseFile(&record);
    std::string expected = bytes100();
    expected.replace(40, 3, "XYZ");
    EXPECT_EQ(expected, TempDir::read(full));
}

// A file that cannot be opened for writing still opens for reading; a write through it fails and
// keeps the position. A read-only mode is not enough (the tests may run as root, whom no mode stops),
// so the file is one the kernel serves read-only to everybody.
TEST_F(FileInfoTest, AFileThatCannotBeWrittenOpensForReadingAndAFailedWriteKeepsThePosition)
{
    const char* const readOnly = "/sys/devices/system/cpu/possible";
    if (access(readOnly, R_OK) != 0)
        GTEST_SKIP() << readOnly << " is not readable here";
    ASSERT_EQ(1, DSLIBI_InitFileInfo(readOnly, &record, 1));
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    char buffer[1];
    EXPECT_EQ(1, DSLIBI_ReadFile(&record, buffer, 1));
    EXPECT_EQ(-1, DSLIBI_WriteFile(&record, "7", 1));
    EXPECT_EQ(1, DSLIBI_GetPosition(&record));
    DSLIBI_CloseFile(&record);
}

// The rewrite starts from the old bytes at position 0; nothing reaches the file before the close.
TEST_F(FileInfoTest, AtomicRewriteOfAHundredByteFile)
{
    const std::string full = dir.write("save.bin", bytes100());
    ASSERT_EQ(1, DSLIBI_InitFileInfo(full.c_str(), &record, 1));
    record.flags |= DSLIBI_FILE_WRITE;
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    EXPECT_EQ(-1, record.fd);
    EXPECT_NE(nullptr, record.stream);
    EXPECT_EQ(100, DSLIBI_GetFileLength(&record));
    EXPECT_EQ(0, DSLIBI_GetPosition(&record));

    EXPECT_EQ(2, DSLIBI_WriteFile(&record, "xy", 2));
    EXPECT_EQ(2, DSLIBI_GetPosition(&record));
    EXPECT_EQ(100, DSLIBI_SetPosition(&record, 0, 2));
    EXPECT_EQ(4, DSLIBI_WriteFile(&record, "tail", 4));
    EXPECT_EQ(104, DSLIBI_GetPosition(&record));
    EXPECT_EQ(bytes100(), TempDir::read(full)) << "not committed before the close";

    char buffer[4];
    EXPECT_EQ(-1, DSLIBI_ReadFile(&record, buffer, 4)) << "the rewrite stream is write-only";
    EXPECT_EQ(104, DSLIBI_GetPosition(&record));

    DSLIBI_CloseFile(&record);
    EXPECT_EQ(nullptr, record.stream);
    std::string expected = bytes100();
    expected.replace(0, 2, "xy");
    expected += "tail";
    EXPECT_EQ(expected, TempDir::read(full));
    DSLIBI_CloseFile(&record);   // a second close does nothing
    EXPECT_EQ(expected, TempDir::read(full));
}

TEST_F(FileInfoTest, AtomicRewriteOfAnEmptyFileStartsEmpty)
{
    const std::string full = dir.write("empty.bin", "");
    ASSERT_EQ(1, DSLIBI_InitFileInfo(full.c_str(), &record, 1));
    record.flags |= DSLIBI_FILE_WRITE;
    ASSERT_EQ(1, DSLIBI_OpenFile(&record));
    EXPECT_EQ(0, DSLIBI_GetFileLength(&record));
    EXPECT_EQ(0, DSLIBI_SetPosition(&record, 0, 2));
    EXPECT_EQ(3, DSLIBI_WriteFile(&record, "new", 3));
    DSLIBI_CloseFile(&record);
    EXPECT_EQ("new", TempDir::read(full));
}

// When the old contents cannot be read whole, committing the rewrite would lose them: the open fails
// and nothing is written.
TEST_F(FileInfoTest, AtomicRewriteFailsWhenTheOldFileCannotBeRead)
{
    std::filesystem::create_directory(dir.path() + "folder");
    ASSERT_EQ(1, DSLIBI_InitFileInfo("folder", &record, 0));
    record.flags |= DSLIBI_FILE_WRITE;
    EXPECT_EQ(0, DSLIBI_OpenFile(&record));
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(nullptr, record.stream);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "folder"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}))
        << "no temporary file is left behind";

    if (geteuid() == 0)
        return;   // permissions do not stop root
    const std::string full = dir.write("locked.bin", bytes100());
    chmod(full.c_str(), 0200);
    ASSERT_EQ(1, DSLIBI_InitFileInfo(full.c_str(), &record, 1));
    record.flags |= DSLIBI_FILE_WRITE;
    EXPECT_EQ(0, DSLIBI_OpenFile(&record));
    chmod(full.c_str(), 0600);
    EXPECT_EQ(bytes100(), TempDir::read(full));
}

// Runs steps in a child process whose files cannot grow past limit bytes, as on a full disk; the
// child's exit status is the number of the first step that answered otherwise than expected (0: all
// did).
int withFileSizeLimit(rlim_t limit, const std::function<int()>& steps)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit then fails with EFBIG
        const rlimit bound{limit, limit};
        _exit(setrlimit(RLIMIT_FSIZE, &bound) == 0 ? steps() : 100);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Opens the file for rewriting: what DSLIBI_OpenFile answers, or -1 when there is no such file.
int openToRewrite(const std::string& path, DSLIBI_FileInfo& r)
{
    if (DSLIBI_InitFileInfo(path.c_str(), &r, 1) != 1)
        return -1;
    r.flags |= DSLIBI_FILE_WRITE;
    return DSLIBI_OpenFile(&r);
}

std::string bytesOf(size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s.push_back(static_cast<char>('a' + i % 23));
    return s;
}

// A write that did not fit, and a copy of the old bytes that did not fit, drop the replacement: the
// old file stays byte for byte, with no temporary beside it. A failed read on the write-only stream
// afterwards does not make the failure forgotten.
TEST_F(FileInfoTest, AFailedWriteOrCopyKeepsTheOldFile)
{
    const std::string old = bytesOf(3000);
    const std::string full = dir.write("save.bin", old);
    const std::string more = bytesOf(20000);

    // An append past the limit fails at once; one that fits the stream's buffer fails only when the
    // buffer goes out, here at the read that follows it: that failure is the write's, and the read
    // does not make it forgotten.
    const struct {
        const char* what;
        rlim_t limit;
        int count;
        int written;  // what the write answers
    } appends[] = {
        {"an append that did not fit", 5000, 20000, -1},
        {"a write whose flush failed at a read", 4000, 2000, 2000},
    };
    for (const auto& a : appends) {
        const int answered = withFileSizeLimit(a.limit, [&] {
            DSLIBI_FileInfo r;
            if (openToRewrite(full, r) != 1)
                return 2;
            if (DSLIBI_SetPosition(&r, 0, 2) != 3000)
                return 3;
            if (DSLIBI_WriteFile(&r, more.data(), a.count) != a.written)
                return 4;
            char buffer[4];
            if (DSLIBI_ReadFile(&r, buffer, 4) != -1)
                return 5;
            DSLIBI_CloseFile(&r);
            return 0;
        });
        EXPECT_EQ(0, answered) << a.what << ": the step that answered otherwise";
        EXPECT_TRUE(TempDir::read(full) == old) << a.what << " left " << TempDir::read(full).size() << " bytes";
    }

    const int copied = withFileSizeLimit(1000, [&] {
        DSLIBI_FileInfo r;
        if (openToRewrite(full, r) != 0)
            return 2;
        if (r.valid || r.stream != nullptr)
            return 3;
        // What a caller that went on anyway would do: nothing reaches the file.
        char buffer[4];
        DSLIBI_ReadFile(&r, buffer, 4);
        DSLIBI_WriteFile(&r, "xy", 2);
        DSLIBI_CloseFile(&r);
        return 0;
    });
    EXPECT_EQ(0, copied) << "the step that answered otherwise";
    EXPECT_TRUE(TempDir::read(full) == old) << "a copy of the old bytes that did not fit left "
                                            << TempDir::read(full).size() << " bytes";
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}))
        << "no temporary file is left behind";
}

// A base plus name of 1024 characters or more is refused, never cut to a path naming another file.
TEST_F(FileInfoTest, PathsAreBoundedNotCut)
{
    // Nested folders bring the base to a known length below the bound.
    std::string base = dir.path();
    while (base.size() < 900) {
        base += std::string(100, 'd') + "/";
        std::filesystem::create_directory(base);
    }
    DSLIBI_InitFS(base.c_str());
    const std::string name(DSLIBI_PATH_MAX - 1 - base.size(), 'n');
    ASSERT_LT(name.size(), 255u);
    { std::ofstream(base + name) << "x"; }

    ASSERT_EQ(1, DSLIBI_InitFileInfo(name.c_str(), &record, 0)) << "1023 characters fit";
    EXPECT_EQ(DSLIBI_PATH_MAX - 1, static_cast<int>(std::strlen(record.path)));

    const std::string longer = name + "z";   // cut to 1023 characters it would name the file above
    EXPECT_EQ(0, DSLIBI_InitFileInfo(longer.c_str(), &record, 0));
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(0, DSLIBI_OpenFile(&record));

    const std::string absolute = base + longer;
    EXPECT_EQ(0, DSLIBI_InitFileInfo(absolute.c_str(), &record, 1));
}

}  // namespace
