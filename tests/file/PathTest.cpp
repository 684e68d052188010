// Normalised paths, the language candidates and the path hash.
#include "FileFixtures.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "dslib/core/file/Archive.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/file/RomFile.h"

namespace {

// Exactly one slash is put in front of the path, so "//a" keeps both of its slashes. Only ASCII A
// to Z are lowered, and "." and ".." segments are kept as written.
TEST(Paths, NormalisedPaths) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"json/Menu.json", "/json/menu.json"},
        {"/JSON/Menu.json", "/json/menu.json"},
        {"//a", "//a"},  // only one leading slash is dropped
        {"A/./B/../C", "/a/./b/../c"},
        {"\xC4Z-_.~", "/\xC4z-_.~"},  // only A to Z change
        {"", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(dslib::getOneNormalizedPath(c.in), c.out) << c.in;
}

// Each list holds the prefixed candidate first and then the plain one. The prefix goes after the
// last slash, so "/A//B/c" becomes "/a//b/" + "english/" + "c".
TEST(Paths, LanguageCandidates) {
    using List = std::list<std::string>;
    const struct {
        const char* path;
        // Caps how many characters of path are read, so "abcdef" with 3 gives "/abc". A length of
        // 0 or a null path gives an empty list.
        unsigned length;
        const char* prefix;
        List want;
    } cases[] = {
        {"json/Menu.json", 14, "english/", {"/json/english/menu.json", "/json/menu.json"}},
        {"fs.arc", 6, "english/", {"/english/fs.arc", "/fs.arc"}},
        {"/A//B/c", 7, "english/", {"/a//b/english/c", "/a//b/c"}},
        {"dir/", 4, "english/", {"/dir/english/", "/dir/"}},
        {"Data/Foo.BIN", 12, "", {"/data/foo.bin", "/data/foo.bin"}},
        {"abcdef", 3, "", {"/abc", "/abc"}},  // never reads past the given length
        {"abc", 0, "english/", {}},
        {nullptr, 5, "english/", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dslib::buildNormalizedPaths(c.path, c.length, c.prefix), c.want) << (c.path ? c.path : "null");
    }
    // getNormalizedPaths takes its prefix from this override. The override stays in force until
    // reset, which is why the test passes nullptr afterwards.
    dslib::overrideLanguagePrefix("english/");
    EXPECT_EQ(dslib::getNormalizedPaths("fs.arc", 6), (List{"/english/fs.arc", "/fs.arc"}));
    dslib::overrideLanguagePrefix(nullptr);
}

TEST(Paths, HashIsTheCrcOfTheNormalisedPath) {
    filetest::prepareEngine();
    // An empty string hashes to 0, and "123456789" gives 0xCBF43926, the CRC-32 check value.
    EXPECT_EQ(dslib::Archive::getFileHash(""), 0u);
    EXPECT_EQ(dslib::Archive::getFileHash("123456789"), 0xCBF43926u);
    for (const char* path : {"json/Menu.json", "/fs.arc", "Data/english/FOO.bin"}) {
        // getFileHash is fed the path after normalising, while archivePathHash gets the raw path,
        // so the two agree only when normalising happens first.
        EXPECT_EQ(dslib::Archive::getFileHash(dslib::getOneNormalizedPath(path)), titlekit::archivePathHash(path))
            << path;
    }
}

// Leaving the root means some ".." takes the depth below zero: "a/b/../../../x" goes 1, 2, 1, 0,
// -1 and so leaves. "..." and "..a" are plain names, and "." adds no depth.
TEST(Paths, ClimbingAboveTheRoot) {
    const struct {
        const char* path;
        bool leaves;
    } cases[] = {
        {"..", true},     {"../x", true},     {"a/../..", true}, {"a/b/../../../x", true},
        {"./..", true},   {"a/..", false},    {"a/../b", false}, {"...", false},
        {"..a/b", false}, {"a/b/../../c", false}, {"", false},   {"a//../b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dslib::RomFile::leavesRoot(c.path), c.leaves) << c.path;
}

}  // namespace
