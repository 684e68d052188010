// Atomic replacement of a path that is a symbolic link: the file it leads to gets the new bytes,
// replaced beside it with its own owner and permissions, and the link stays a link. What is no regular
// file at the end of the path is never replaced, and lends nothing its permissions; nor is a file the
// writer could not have written in place, reached directly or through a link.
#include "AtomicFile.h"
#include "StandinTestSupport.h"
#include "support/Privileges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

using standin_test::readFile;
using standin_test::TempFolder;
using standin_test::writeFile;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string linkText(const std::string& path) {
    char text[PATH_MAX] = {};
    const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
    return length < 0 ? std::string() : std::string(text, static_cast<size_t>(length));
}

bool writeAtomically(const std::string& path, const std::string& text) {
    FILE* file = fopenAtomic(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fputs(text.c_str(), file);
    return fcloseAtomic(file) == 0;
}

}  // namespace

TEST(AtomicFileLink, TheFileALinkLeadsToIsReplacedAndTheLinkStays) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make;  // makes "save.dat" in the folder
        const char* replaced;                                  // the file that gets the bytes
    };
    const Case cases[] = {
        {"a relative link", [](const std::string& f) { symlink("real/file.dat", (f + "save.dat").c_str()); },
         "real/file.dat"},
        {"an absolute link", [](const std::string& f) { symlink((f + "real/file.dat").c_str(), (f + "save.dat").c_str()); },
         "real/file.dat"},
        {"a chain of links",
         [](const std::string& f) {
             symlink("file.dat", (f + "real/hop").c_str());
             symlink("real/hop", (f + "save.dat").c_str());
         },
         "real/file.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string f = folder.path();
        ASSERT_EQ(mkdir((f + "real").c_str(), 0755), 0);
        writeFile(f + "real/file.dat", "old");
        ASSERT_EQ(chmod((f + "real/file.dat").c_str(), 0604), 0);
        c.make(f);
        const std::string link = linkText(f + "save.dat");

        ASSERT_TRUE(writeAtomically(f + "save.dat", "new bytes"));
        EXPECT_TRUE(S_ISLNK(modeOf(f + "save.dat"))) << "the link was replaced by a file";
        EXPECT_EQ(linkText(f + "save.dat"), link);
        EXPECT_EQ(readFile(f + c.replaced), "new bytes");
        EXPECT_EQ(modeOf(f + c.replaced) & 07777, 0604u);
    }
}

TEST(AtomicFileLink, ALinkToNothingMakesTheFileWhereItLeads) {
    TempFolder folder;
    const std::string f = folder.path();
    ASSERT_EQ(mkdir((f + "real").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real/new.dat", (f + "save.dat").c_str()), 0);
    ASSERT_TRUE(writeAtomically(f + "save.dat", "made"));
    EXPECT_TRUE(S_ISLNK(modeOf(f + "save.dat")));
    EXPECT_EQ(readFile(f + "real/new.dat"), "made");
    EXPECT_EQ(modeOf(f + "real/new.dat") & 0111, 0u) << "a new file's permissions, not a link's";
}

TEST(AtomicFileLink, WhatIsNoRegularFileIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make;
        int error;
    };
    const Case cases[] = {
        {"a link that loops", [](const std::string& f) { symlink("save.dat", (f + "save.dat").c_str()); }, ELOOP},
        {"a link to a device", [](const std::string& f) { symlink("/dev/null", (f + "save.dat").c_str()); }, EINVAL},
        {"a link to a folder", [](const std::string& f) { symlink("real", (f + "save.dat").c_str()); }, EISDIR},
        {"a pipe", [](const std::string& f) { mkfifo((f + "save.dat").c_str(), 0600); }, EINVAL},
        {"a link into a missing folder", [](const std::string& f) { symlink("gone/x", (f + "save.dat").c_str()); },
         ENOENT},
    };
    const mode_t nullMode = modeOf("/dev/null");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string f = folder.path();
        ASSERT_EQ(mkdir((f + "real").c_str(), 0755), 0);
        c.make(f);
        const mode_t type = modeOf(f + "save.dat");
        errno = 0;
        EXPECT_EQ(fopenAtomic((f + "save.dat").c_str(), "wb"), nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(modeOf(f + "save.dat"), type);
        EXPECT_EQ(modeOf("/dev/null"), nullMode);
    }
}

namespace {

using test_support::kNobody;

// A folder real/ (the given permissions) holding file.dat ("old", owner, group, permissions), and
// save.dat, a link to it.
void makeLinkedFile(const std::string& f, mode_t folderMode, uid_t owner, mode_t fileMode) {
    ASSERT_EQ(mkdir((f + "real").c_str(), 0755), 0);
    ASSERT_EQ(chmod((f + "real").c_str(), folderMode), 0);
    writeFile(f + "real/file.dat", "old");
    ASSERT_EQ(chown((f + "real/file.dat").c_str(), owner, owner), 0);
    ASSERT_EQ(chmod((f + "real/file.dat").c_str(), fileMode), 0);
    ASSERT_EQ(symlink("real/file.dat", (f + "save.dat").c_str()), 0);
}

// Opens path atomically as the user without privileges, in a child process, and writes "new" through
// it: 0 when it opened, the errno of the refusal, or -1 when the child could not become that user.
int writeAsNobody(const std::string& path) {
    std::string said;
    const bool ran = test_support::runAsNobody(
        [&path] {
            errno = 0;
            FILE* file = fopenAtomic(path.c_str(), "wb");
            if (file == nullptr) return std::to_string(errno);
            std::fputs("new", file);
            fcloseAtomic(file);
            return std::string("0");
        },
        said);
    return ran ? std::stoi(said) : -1;
}

}  // namespace

// Root writing a user's file (a save linked into the user's own folder) leaves it the user's.
TEST(AtomicFileOwner, TheNewFileKeepsTheOldOnesOwnerGroupAndPermissions) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    // The file named directly, and through the link to it.
    for (const char* path : {"real/file.dat", "save.dat"}) {
        SCOPED_TRACE(path);
        TempFolder folder;
        const std::string f = folder.path();
        ASSERT_NO_FATAL_FAILURE(makeLinkedFile(f, 0755, kNobody, 0600));

        ASSERT_TRUE(writeAtomically(f + path, "new bytes"));
        EXPECT_EQ(readFile(f + "real/file.dat"), "new bytes");
        struct stat info;
        ASSERT_EQ(lstat((f + "real/file.dat").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(linkText(f + "save.dat"), "real/file.dat");
    }
}

// A rename needs only the folder's write permission: without the check, a writer could replace a
// file it may not change (another user's, an immutable one) through a folder it may write.
TEST(AtomicFileOwner, AFileTheWriterCouldNotWriteInPlaceIsNeverReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users and immutable ones";
    struct Case {
        const char* what;
        const char* path;
        bool asNobody;  // written by the user without privileges; else by root, the file immutable
        int error;
    };
    const Case cases[] = {
        {"root's file, by another user, directly", "real/file.dat", true, EACCES},
        {"root's file, by another user, through a link", "save.dat", true, EACCES},
        {"an immutable file, directly", "real/file.dat", false, EPERM},
        {"an immutable file, through a link", "save.dat", false, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string f = folder.path();
        ASSERT_EQ(chmod(f.c_str(), 0755), 0);
        // Everyone may write the folder, so only the file's own permissions can stop the writer.
        ASSERT_NO_FATAL_FAILURE(makeLinkedFile(f, 0777, 0, 0644));
        const std::string file = f + "real/file.dat";
        int error = 0;
        if (c.asNobody) {
            error = writeAsNobody(f + c.path);
            if (error < 0) GTEST_SKIP() << "cannot write as user " << kNobody << " here";
        } else {
            if (!test_support::setImmutable(file, true)) GTEST_SKIP() << "no immutable files on this file system";
            errno = 0;
            FILE* stream = fopenAtomic((f + c.path).c_str(), "wb");
            error = stream == nullptr ? errno : 0;
            if (stream != nullptr) {
                std::fputs("new", stream);
                fcloseAtomic(stream);
            }
            test_support::setImmutable(file, false);
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(readFile(file), "old");
        struct stat info;
        ASSERT_EQ(lstat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_gid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(linkText(f + "save.dat"), "real/file.dat");
        namespace fs = std::filesystem;
        EXPECT_EQ(std::distance(fs::directory_iterator(f + "real"), fs::directory_iterator()), 1)
            << "a temporary was left beside the file";
    }
}
