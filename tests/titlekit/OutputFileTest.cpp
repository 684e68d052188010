// What replacing an output keeps of the file it replaces: its owner, group and permissions, and the
// link that led to it; and what it refuses: a file the writer could not write in place.
#include "sound/TempFolder.h"
#include "support/Privileges.h"
#include "titlekit/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace outputfiletest {

namespace {

const std::string kNew = "new bytes\n";
const std::string kOld = "old bytes\n";
constexpr uid_t kOther = test_support::kNobody;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "none";
}

void put(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

std::string linkText(const std::string& path) {
    char text[PATH_MAX] = {};
    const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
    return length < 0 ? std::string("(no link)") : std::string(text, size_t(length));
}

// writeFileAtomically as nobody: its reason, "ok", or empty when the child could not become nobody.
std::string writeAsNobody(const std::string& path) {
    std::string said;
    const bool ran = test_support::runAsNobody(
        [&path] {
            std::string reason;
            return titlekit::writeFileAtomically(path, kNew.data(), kNew.size(), reason) ? std::string("ok") : reason;
        },
        said);
    return ran ? said : std::string();
}

}  // namespace

class OutputFile : public testing::Test {
public:
    std::string at(const std::string& name) const { return m_tmp.path() + name; }

protected:
    void SetUp() override {
        ASSERT_FALSE(m_tmp.path().empty());
        if (geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    }
    soundtest::TempFolder m_tmp;
};

// The replaced file stays its owner's, with its mode, written directly or through links; a link that
// leads nowhere yet gets its file made where it leads, and stays a link.
TEST_F(OutputFile, AReplacedFileKeepsItsOwnerAndItsLink) {
    struct Case {
        const char* what;
        std::function<void(const OutputFile&)> make;  // makes "out" and what it leads to
        std::string file;                             // where the bytes land
        uid_t owner;
        mode_t mode;
        std::string link;  // what "out" must still lead to; empty: a file
    };
    const Case cases[] = {
        {"another user's file", [](const OutputFile& t) { put(t.at("out"), kOld, kOther, 0600); }, "out", kOther, 0600,
         ""},
        {"a link to another user's file",
         [](const OutputFile& t) {
             put(t.at("theirs"), kOld, kOther, 0640);
             symlink("theirs", t.at("out").c_str());
         },
         "theirs", kOther, 0640, "theirs"},
        {"a link to a link to a missing file",
         [](const OutputFile& t) {
             mkdir(t.at("synced").c_str(), 0755);
             symlink("synced/new.bin", t.at("via").c_str());
             symlink("via", t.at("out").c_str());
         },
         "synced/new.bin", 0, 0644, "via"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        umask(022);
        c.make(*this);
        std::string reason;
        ASSERT_TRUE(titlekit::writeFileAtomically(at("out"), kNew.data(), kNew.size(), reason)) << reason;
        EXPECT_EQ(contents(at(c.file)), kNew);
        struct stat st;
        ASSERT_EQ(lstat(at(c.file).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.owner);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(linkText(at("out")), c.link.empty() ? "(no link)" : c.link);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_tmp.path())) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
}

// A file the writer could not open for writing in place is not replaced, though the folder would
// let a rename do it: the write fails with the reason and the file stays as it was, its owner's.
TEST_F(OutputFile, AFileTheWriterMayNotWriteIsNotReplaced) {
    // Another user's file, through a link in a folder everyone may write.
    ASSERT_EQ(chmod(m_tmp.path().c_str(), 0777), 0);
    put(at("roots"), kOld, 0, 0644);
    ASSERT_EQ(symlink("roots", at("out").c_str()), 0);
    const std::string said = writeAsNobody(at("out"));
    if (said.empty()) GTEST_SKIP() << "cannot run a child as nobody here";
    EXPECT_EQ(said, "Permission denied");
    EXPECT_EQ(contents(at("roots")), kOld);
    struct stat st;
    ASSERT_EQ(stat(at("roots").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(linkText(at("out")), "roots");

    // An immutable file, which even root cannot write.
    put(at("frozen"), kOld, 0, 0644);
    test_support::ImmutableFlag frozen(at("frozen"));
    if (!frozen.active()) GTEST_SKIP() << "this filesystem has no immutable flag";
    std::string reason;
    const bool written = titlekit::writeFileAtomically(at("frozen"), kNew.data(), kNew.size(), reason);
    frozen.clear();
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, "Operation not permitted");
    EXPECT_EQ(contents(at("frozen")), kOld);

    // A link into a folder that is not there makes nothing, and says so.
    ASSERT_EQ(symlink("gone/new.bin", at("nowhere").c_str()), 0);
    EXPECT_FALSE(titlekit::writeFileAtomically(at("nowhere"), kNew.data(), kNew.size(), reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(linkText(at("nowhere")), "gone/new.bin");
}

}  // namespace outputfiletest
