#include "AtomicFile.h"
#include "StandinTestSupport.h"
#include "standin/FaultInjection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using standin_test::readFile;
using standin_test::TempFolder;
using standin_test::writeFile;

namespace {

// Files in the folder other than the ones named: leftovers of temporary files.
size_t entriesIn(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

TEST(AtomicFile, CommitReplacesTheFileOnlyAtClose) {
    TempFolder folder;
    const std::string path = folder.path() + "save.dat";
    writeFile(path, "old contents");
    chmod(path.c_str(), 0640);
    FILE* file = fopenAtomic(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_GE(std::fputs("new contents, longer", file), 0);
    EXPECT_EQ(readFile(path), "old contents") << "the target is untouched until the commit";
    EXPECT_EQ(entriesIn(folder.path()), 2u) << "the temporary file lies beside the target";
    EXPECT_EQ(fcloseAtomic(file), 0);
    EXPECT_EQ(readFile(path), "new contents, longer");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the new file keeps the old one's permissions";
}

TEST(AtomicFile, NewFileAndReadBackInUpdateMode) {
    TempFolder folder;
    const std::string path = folder.path() + "fresh.bin";
    FILE* file = fopenAtomic(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite("abcdef", 1, 6, file), 6u);
    ASSERT_EQ(std::fseek(file, 2, SEEK_SET), 0);
    char middle[3] = {};
    ASSERT_EQ(std::fread(middle, 1, 2, file), 2u);
    EXPECT_STREQ(middle, "cd");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(fcloseAtomic(file), 0);
    EXPECT_EQ(readFile(path), "abcdef");
}

// A writer that could not write everything drops its new file by closing it: only what was written
// whole is committed.
TEST(AtomicFile, AStreamWhoseWriteFailedIsNotCommitted) {
    TempFolder folder;
    const std::string path = folder.path() + "save.dat";
    writeFile(path, "keep me");
    standin::setAtomicFault(standin::AtomicFault::Write);
    FILE* file = fopenAtomic(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("discard me", file);
    EXPECT_TRUE(std::ferror(file));
    EXPECT_EQ(fcloseAtomic(file), EOF);
    standin::setAtomicFault(standin::AtomicFault::None);
    EXPECT_EQ(readFile(path), "keep me");
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "the temporary file is removed";
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.path() + "save.dat";
    writeFile(path, "the old save");
    FILE* file = fopenAtomic(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Put a full device under the stream: its final flush fails as on a full disk.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_GE(dup2(full, fileno(file)), 0);
    close(full);
    std::fputs("the new save that does not fit", file);
    EXPECT_EQ(fcloseAtomic(file), EOF);
    EXPECT_EQ(readFile(path), "the old save");
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "the temporary file is removed";
}

TEST(AtomicFile, RejectsReadModesMissingFoldersAndUnknownStreams) {
    TempFolder folder;
    const std::string path = folder.path() + "x.dat";
    writeFile(path, "unchanged");
    for (const char* mode : {"r", "rb", "r+", "a", "ab", "a+", "", "x"}) {
        EXPECT_EQ(fopenAtomic(path.c_str(), mode), nullptr) << mode;
    }
    EXPECT_EQ(fopenAtomic((folder.path() + "missing/x.dat").c_str(), "wb"), nullptr);
    EXPECT_EQ(fopenAtomic(folder.path().c_str(), "wb"), nullptr) << "a folder is no file name";
    EXPECT_EQ(fopenAtomic(nullptr, "wb"), nullptr);
    EXPECT_EQ(readFile(path), "unchanged");
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    FILE* plain = std::fopen((folder.path() + "plain").c_str(), "w");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(fcloseAtomic(plain), EOF) << "a stream not opened atomically is not committed";
    std::fclose(plain);
    EXPECT_EQ(fcloseAtomic(nullptr), EOF);
}

namespace {

// Targets in a save folder, as a caller names them to the removal.
bool isSaveTarget(const std::string& name) { return name == "SAVE.DAT" || name == "SAVE.DAT.damaged"; }

}  // namespace

// A writer killed between writing its new file and the commit leaves the temporary beside the old
// file; the next start removes it and nothing else: not the committed file, not a temporary of a
// target it was not asked about, not one in a folder below, not a symbolic link, not a temporary that a
// live writer is still filling.
TEST(AtomicFile, TheNextStartRemovesWhatAKilledWriterLeft) {
    TempFolder folder;
    const std::string player = folder.path() + "1/7/";
    std::filesystem::create_directories(player + "below");
    const std::string path = player + "SAVE.DAT";
    writeFile(path, "the old save");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FILE* file = fopenAtomic(path.c_str(), "wb");
        if (file != nullptr) {
            std::fputs("half of a new save", file);
            std::fflush(file);
        }
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(entriesIn(player), 3u) << "the killed writer's temporary";
    EXPECT_EQ(readFile(path), "the old save");

    writeFile(player + "notes.atomic-abc123", "not a temporary: no leading dot");
    writeFile(player + ".photo.jpg.atomic-2024ab", "a temporary's shape, of no target of ours");
    writeFile(player + "below/.SAVE.DAT.atomic-abc123", "in a folder below");
    writeFile(folder.path() + ".SAVE.DAT.atomic-abc123", "in a folder above");
    std::filesystem::create_symlink(folder.path() + ".SAVE.DAT.atomic-abc123", player + ".SAVE.DAT.atomic-link00");
    FILE* live = fopenAtomic((player + "SAVE.DAT.damaged").c_str(), "wb");
    ASSERT_NE(live, nullptr);
    std::fputs("being written", live);

    EXPECT_EQ(removeAtomicLeftovers(player.c_str(), isSaveTarget), 1u);
    EXPECT_EQ(readFile(path), "the old save");
    EXPECT_EQ(entriesIn(player), 6u) << "the save, the notes, the photo, the folder, the link and the live temporary";
    EXPECT_EQ(readFile(player + "below/.SAVE.DAT.atomic-abc123"), "in a folder below");
    EXPECT_EQ(readFile(folder.path() + ".SAVE.DAT.atomic-abc123"), "in a folder above");
    EXPECT_EQ(fcloseAtomic(live), 0);
    EXPECT_EQ(readFile(player + "SAVE.DAT.damaged"), "being written");
    EXPECT_EQ(removeAtomicLeftovers((folder.path() + "missing/").c_str(), isSaveTarget), 0u);
}
