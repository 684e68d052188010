// Atomic replacement of a path that is a symbolic link: the file it leads to gets the new bytes,
// replaced beside it with its own permissions, and the link stays a link. What is no regular file
// at the end of the path is never replaced, and lends nothing its permissions.
#include "AtomicFile.h"
#include "StandinTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>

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
