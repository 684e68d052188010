// The file manager's lookup order, registrations, disk files and the title folder's boundary.
#include "FileFixtures.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/file/RomFile.h"
#include "support/MissingReports.h"

using dslib::File;
using filetest::Bytes;
using filetest::readAll;

namespace {

std::string contentOf(const dslib::FileMan& files, const std::string& path) {
    Ref<File> file = files.get(path);
    if (!file || !file->open("")) return "<none>";
    const Bytes bytes = readAll(*file);
    return std::string(bytes.begin(), bytes.end());
}

// A failed build is reported through the test but still returns the possibly empty archive.
Bytes archiveOf(const std::string& path, const std::string& content) {
    Bytes archive;
    EXPECT_TRUE(titlekit::buildArchive({{path, filetest::bytesOf(content), titlekit::MemberMode::Stored}},
                                       titlekit::ArchiveOptions(), archive));
    return archive;
}

class FileManTest : public filetest::TitleFolderTest {
protected:
    // The language prefix is process-wide, so it is reset before the folder goes, or an override
    // would carry over into later tests.
    void TearDown() override {
        dslib::overrideLanguagePrefix(nullptr);
        TitleFolderTest::TearDown();
    }
    dslib::FileMan m_files;
};

TEST_F(FileManTest, MemoryFilesShadowArchivesWhichShadowTheDisk) {
    filetest::writeBytes(m_title / "x.bin", filetest::bytesOf("disk"));
    // The member is stored as "X.bin" and looked up as "x.bin", so archive lookups ignore case.
    const Bytes archive = archiveOf("X.bin", "archive");
    const char memory[] = "memory";
    // The archive itself is a memory file, and registerArchive reaches it through the manager's
    // own lookup.
    ASSERT_TRUE(m_files.registerRamFile("/arc", archive.data(), unsigned(archive.size())));
    ASSERT_TRUE(m_files.registerArchive("arc", true));
    // Registering "/X.BIN" shadows "x.bin", so a leading slash and case make no difference to
    // memory file names.
    ASSERT_TRUE(m_files.registerRamFile("/X.BIN", memory, 6));

    EXPECT_EQ(contentOf(m_files, "x.bin"), "memory");
    EXPECT_TRUE(m_files.unregisterRamFile("x.bin"));
    // A second unregister fails because the name is already gone.
    EXPECT_FALSE(m_files.unregisterRamFile("x.bin"));
    EXPECT_EQ(contentOf(m_files, "x.bin"), "archive");
    // Archives are unregistered under any case or slash form of their path; repeating it fails.
    EXPECT_TRUE(m_files.unregisterArchive("/ARC"));
    EXPECT_FALSE(m_files.unregisterArchive("/arc"));
    EXPECT_EQ(contentOf(m_files, "x.bin"), "disk");
    // With both shadows gone the file comes from the title folder and says so in its flags.
    EXPECT_EQ(m_files.get("x.bin")->getTypeFlags(), unsigned(File::TYPE_DISK));
}

TEST_F(FileManTest, RegistrationsKeepTheFirst) {
    const char first[] = "first";
    const char second[] = "second";
    EXPECT_TRUE(m_files.registerRamFile("a.txt", first, 5));
    // A duplicate under another case and slash is refused, and the first content stays.
    EXPECT_FALSE(m_files.registerRamFile("/A.TXT", second, 6));
    EXPECT_EQ(contentOf(m_files, "a.txt"), "first");

    const Bytes one = archiveOf("m.txt", "one");
    const Bytes two = archiveOf("m.txt", "two");
    ASSERT_TRUE(m_files.registerRamFile("/one.arc", one.data(), unsigned(one.size())));
    ASSERT_TRUE(m_files.registerRamFile("/two.arc", two.data(), unsigned(two.size())));
    EXPECT_TRUE(m_files.registerArchive("one.arc", false));
    // An archive path already registered is refused, even with a different flag.
    EXPECT_FALSE(m_files.registerArchive("/ONE.arc", true));
    EXPECT_EQ(contentOf(m_files, "m.txt"), "one");
    EXPECT_FALSE(m_files.registerArchive("/missing.arc", false));
}

// b is registered before a, yet a's member wins: archives are searched in the order of their
// paths, not their registration.
TEST_F(FileManTest, ArchivesAreSearchedInTheOrderOfTheirPaths) {
    const Bytes b = archiveOf("m.txt", "from b");
    const Bytes a = archiveOf("m.txt", "from a");
    ASSERT_TRUE(m_files.registerRamFile("/b.arc", b.data(), unsigned(b.size())));
    ASSERT_TRUE(m_files.registerRamFile("/a.arc", a.data(), unsigned(a.size())));
    ASSERT_TRUE(m_files.registerArchive("/b.arc", true));
    ASSERT_TRUE(m_files.registerArchive("/a.arc", true));
    EXPECT_EQ(contentOf(m_files, "m.txt"), "from a");
}

TEST_F(FileManTest, EmptyAndMissingPathsFindNothing) {
    filetest::writeBytes(m_title / "present.txt", filetest::bytesOf("here"));
    unsigned size = 1234;
    EXPECT_FALSE(m_files.has(""));
    EXPECT_FALSE(m_files.get(""));
    // A failed size query leaves the output untouched, as the 1234 checked below shows.
    EXPECT_FALSE(m_files.getSize("", size));
    EXPECT_FALSE(m_files.has("absent.txt"));
    EXPECT_FALSE(m_files.getSize("absent.txt", size));
    EXPECT_EQ(size, 1234u);
    EXPECT_TRUE(m_files.has("PRESENT.txt")) << "the disk name is lower case; the asked one need not be";
}

TEST_F(FileManTest, SizesOfMemoryAndDiskFiles) {
    static const char nothing[1] = {0};
    // A zero-length memory file still exists and reports size 0.
    ASSERT_TRUE(m_files.registerRamFile("/zero.bin", nothing, 0));
    unsigned size = 99;
    EXPECT_TRUE(m_files.getSize("zero.bin", size));
    EXPECT_EQ(size, 0u);
    filetest::writeBytes(m_title / "sub" / "disk.bin", Bytes(321, 1));
    // An unopened disk file has no length yet: the size comes from opening it.
    EXPECT_TRUE(m_files.getSize("Sub/Disk.bin", size));
    EXPECT_EQ(size, 321u);
}

TEST_F(FileManTest, LanguageFolderOnDiskFirst) {
    filetest::writeBytes(m_title / "data" / "foo.bin", filetest::bytesOf("plain"));
    filetest::writeBytes(m_title / "data" / "english" / "foo.bin", filetest::bytesOf("english"));
    // With the prefix "english/", "Data/Foo.BIN" is first tried as data/english/foo.bin, the
    // prefix going before the file name.
    dslib::overrideLanguagePrefix("english/");
    EXPECT_EQ(contentOf(m_files, "Data/Foo.BIN"), "english");
    std::filesystem::remove(m_title / "data" / "english" / "foo.bin");
    // Once the language file is removed the next lookup falls back to the plain path, so the first
    // result was not kept.
    EXPECT_EQ(contentOf(m_files, "Data/Foo.BIN"), "plain");
}

TEST_F(FileManTest, DiskFilesSeekReadAndWriteInsideTheFile) {
    Bytes ten(10);
    for (int i = 0; i < 10; ++i) ten[i] = uint8_t(i);
    filetest::writeBytes(m_title / "ten.bin", ten);
    // The disk file must pass the same seek cases as the memory kinds.
    filetest::checkSeekCases([] { return std::make_unique<dslib::RomFile>("/ten.bin"); });

    dslib::RomFile file("ten.bin");
    EXPECT_EQ(file.getLength(), 0u) << "the length is learnt when the file opens";
    ASSERT_TRUE(file.open(""));
    EXPECT_TRUE(file.isRegularFile());
    // Position 7 leaves 3 bytes to the end, so only 3 of the 8 bytes are written.
    file.setPosition(-3, File::End);
    const uint8_t ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The platform opens a disk file read-write where it may (a device's title folder is read-only):
    // a write lands in place and never extends the file.
    EXPECT_EQ(file.writeRaw(ones, 8), 3u);
    EXPECT_EQ(file.getPosition(), 10);
    // The clone is taken while the file is open and opened only after the write is closed out.
    std::unique_ptr<File> copy(file.clone());
    file.close();
    Bytes written = ten;
    written[7] = written[8] = written[9] = 1;
    EXPECT_EQ(filetest::readBytes(m_title / "ten.bin"), written);
    EXPECT_TRUE(copy->exists());
    EXPECT_FALSE(copy->isOpen());
    ASSERT_TRUE(copy->open(""));
    // The file on disk is still 10 bytes: the write never extended it.
    EXPECT_EQ(copy->getLength(), 10u);
}

TEST_F(FileManTest, DotDotNeverLeavesTheTitleFolder) {
    // The secret sits in the title folder's parent, one step up.
    filetest::writeBytes(m_root / "secret.txt", filetest::bytesOf("secret"));
    filetest::writeBytes(m_title / "inside.txt", filetest::bytesOf("inside"));
    filetest::writeBytes(m_title / "a" / "b.txt", filetest::bytesOf("b"));
    struct Case {
        const char* path;
        bool found;
    };
    // Any path whose ".." climbs above the title folder is refused, even one that comes back down
    // into it; steps up that stay inside resolve.
    const Case cases[] = {
        {"../secret.txt", false},
        {"/../secret.txt", false},
        {"a/../../secret.txt", false},
        {"./../secret.txt", false},
        {"a/./../../secret.txt", false},
        {"a//..//..//secret.txt", false},
        {"../title/inside.txt", false},
        {"a/../inside.txt", true},
        {"./inside.txt", true},
        {"a/../a/b.txt", true},
        {"..inside.txt", false},  // a name, not a step up; simply absent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_files.has(c.path), c.found);
        EXPECT_EQ(bool(m_files.get(c.path)), c.found);
        // has, get and a directly built disk file must agree on every path.
        EXPECT_EQ(dslib::RomFile(c.path).exists(), c.found);
    }
}

TEST_F(FileManTest, AutoUncompressUnpacksFilesOnTheFly) {
    const Bytes content = filetest::patternBytes(1000, 5);
    const Bytes block = titlekit::compressedBlock(content, titlekit::BlockKind::Zlib);
    ASSERT_TRUE(m_files.registerRamFile("/packed.bin", block.data(), unsigned(block.size())));
    filetest::writeBytes(m_title / "packed-disk.bin", block);
    {
        // Within this scope the manager hands out both memory and disk files of a compressed block
        // as compressed files that read unpacked.
        dslib::FileMan::ScopedAutoUncompress unpack;
        for (const char* path : {"packed.bin", "packed-disk.bin"}) {
            SCOPED_TRACE(path);
            Ref<File> file = m_files.get(path);
            ASSERT_TRUE(file);
            EXPECT_TRUE(file->getTypeFlags() & File::TYPE_COMPRESSED);
            ASSERT_TRUE(file->open(""));
            EXPECT_EQ(readAll(*file), content);
            unsigned size = 0;
            EXPECT_TRUE(m_files.getSize(path, size));
            // The size query also gives the unpacked size, 1000, not the block's.
            EXPECT_EQ(size, content.size());
        }
    }
    // The counter is back to 0 when the scope object is destroyed, so get returns the raw block
    // again.
    EXPECT_EQ(dslib::FileMan::ScopedAutoUncompress::ms_autoUncompress, 0);
    Ref<File> raw = m_files.get("packed.bin");
    ASSERT_TRUE(raw && raw->open(""));
    EXPECT_EQ(readAll(*raw), block);
}

// A folder at the path of a file the game asks for is not a file: it does not open (the game goes
// without the file, as without one it cannot read), and the report names it once, by the path as the
// game asked for it, so that a reader's own report of the same name cannot say something else. A
// probe of the path is not a request and names nothing.
TEST_F(FileManTest, AFolderWhereAFileShouldBeIsNamedByThePathAsAskedAndDoesNotOpen) {
    // Folders are made where the cases ask for files, including the language copy of data/foo.bin,
    // while the plain data/foo.bin is a real file.
    std::filesystem::create_directories(m_title / "sub" / "thing.bin");
    std::filesystem::create_directories(m_title / "fs.arc");
    std::filesystem::create_directories(m_title / "data" / "english" / "foo.bin");
    filetest::writeBytes(m_title / "data" / "foo.bin", filetest::bytesOf("plain"));
    auto opens = [](const Ref<File>& file) { return file && file->open(""); };
    struct Case {
        const char* what;
        std::function<bool(dslib::FileMan&)> ask;  // true: the game got something to read
        std::vector<std::string> said;
    };
    // Each report is "file", the path as asked, then this suffix.
    const std::string folder = ": damaged: a folder, not a file";
    const Case cases[] = {
        {"a file", [&](dslib::FileMan& f) { return opens(f.get("Sub/Thing.BIN")); }, {"file Sub/Thing.BIN" + folder}},
        {"a normalised path", [&](dslib::FileMan& f) { return opens(f.getNormalized("/sub/thing.bin")); },
         {"file /sub/thing.bin" + folder}},
        {"a size", [](dslib::FileMan& f) { unsigned size = 1; return f.getSize("Sub/Thing.BIN", size) && size > 0; },
         {"file Sub/Thing.BIN" + folder}},
        {"an archive", [](dslib::FileMan& f) { return f.registerArchive("fs.arc", false) && f.has("/m.txt"); },
         {"file /fs.arc" + folder}},
        // The language's folder is found first, as any file of that path would be.
        {"a language's file",
         [&](dslib::FileMan& f) {
             dslib::overrideLanguagePrefix("english/");
             return opens(f.get("Data/Foo.BIN"));
         },
         {"file Data/Foo.BIN" + folder}},
        {"a probe",
         [](dslib::FileMan& f) {
             // has still finds the folder and reports nothing, as the empty expected list shows.
             EXPECT_TRUE(f.has("Sub/Thing.BIN")) << "the path is there";
             return false;
         },
         {}},
    };
    // Each case gets a new manager and report collector and a cleared prefix, so neither
    // registrations nor the language case's override reach the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dslib::overrideLanguagePrefix(nullptr);
        test_support::MissingReports reports;
        dslib::FileMan files;
        // No case may return something readable, not even the language case, whose plain
        // data/foo.bin is a real file.
        EXPECT_FALSE(c.ask(files));
        EXPECT_EQ(reports.summary(), c.said);
    }
}

}  // namespace
