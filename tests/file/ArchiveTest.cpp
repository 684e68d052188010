// The asset archive written by titlekit and read by the engine: round trips, the language candidate,
// and damaged archives.
#include <climits>
#include <functional>
#include <map>

#include "FileFixtures.h"
#include "libraries/dslib/core/file/LanguagePrefix.h"
#include "dslib/core/file/Archive.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/file/NcrFile.h"
#include "dslib/core/file/RamFile.h"
#include "support/MissingReports.h"

namespace fs = std::filesystem;
using dslib::File;
using filetest::Bytes;
using filetest::readAll;

namespace {

// Opens the file of a path and reads all of it; false when there is no file or it does not open.
bool fetch(const dslib::FileMan& files, const std::string& path, Bytes& out, unsigned* flags = nullptr) {
    // The path must already be normalized; a null Ref or a failed open gives false before anything
    // is read.
    Ref<File> file = files.getNormalized(path);
    if (!file || !file->open("")) return false;
    // The type flags are read while the file is open, since they describe how it is being read.
    if (flags) *flags = file->getTypeFlags();
    out = readAll(*file);
    file->close();
    return true;
}

// Each test writes seven source files under m_source: an empty file, a one-byte file, a file over
// the NcrFile shared buffer, and plain and english variants of two names in mixed case.
class ArchiveRoundTrip : public filetest::TitleFolderTest {
protected:
    void SetUp() override {
        TitleFolderTest::SetUp();
        m_source = m_root / "source";
        // Mixed-case names: the archive knows them by their lower-cased paths.
        m_files = {
            {"Data/Foo.BIN", filetest::bytesOf("plain foo")},
            {"data/english/foo.bin", filetest::bytesOf("english foo")},
            {"json/Menu.json", filetest::patternBytes(3000, 1)},
            {"json/english/menu.json", filetest::patternBytes(2500, 2)},
            {"empty.txt", Bytes()},
            {"big/over-shared-buffer.bin", filetest::patternBytes(dslib::NcrFile::kSharedBufferSize + 100, 3)},
            {"tiny.txt", filetest::bytesOf("x")},
        };
        for (const auto& f : m_files) filetest::writeBytes(m_source / f.first, f.second);
    }
    void TearDown() override {
        // Clears the language override so later tests see the default prefix again.
        dslib::overrideLanguagePrefix(nullptr);
        TitleFolderTest::TearDown();
    }

    // Every collected member is forced to one mode. Failures are EXPECTs, so a broken build still
    // returns, giving an empty or partial archive.
    Bytes pack(titlekit::MemberMode mode) {
        std::vector<titlekit::ArchiveMember> members;
        std::string error;
        EXPECT_TRUE(titlekit::collectFolder(m_source, members, &error)) << error;
        for (auto& m : members) m.mode = mode;
        Bytes archive;
        EXPECT_TRUE(titlekit::buildArchive(members, titlekit::ArchiveOptions(), archive, &error)) << error;
        return archive;
    }

    fs::path m_source;
    std::map<std::string, Bytes> m_files;
};

TEST_F(ArchiveRoundTrip, EveryMemberReadsBackByteIdentical) {
    struct Mode {
        titlekit::MemberMode mode;
        const char* name;
    };
    for (const Mode& mode : {Mode{titlekit::MemberMode::Auto, "auto"}, Mode{titlekit::MemberMode::Stored, "stored"},
                             Mode{titlekit::MemberMode::Compressed, "compressed"}}) {
        const Bytes archive = pack(mode.mode);
        filetest::writeBytes(m_title / "fs.arc", archive);
        for (bool onDisk : {true, false}) {
            SCOPED_TRACE(::testing::Message() << mode.name << (onDisk ? " on disk" : " in memory"));
            dslib::FileMan files;
            if (onDisk) {
                // Registered with checking, so a bad CRC here would fail registration.
                ASSERT_TRUE(files.registerArchive("/fs.arc", true));
            } else {
                // The bytes are registered as RAM file /mem.arc and then named as /MEM.arc, so the
                // archive lookup does not depend on the case of the name.
                ASSERT_TRUE(files.registerRamFile("/mem.arc", archive.data(), unsigned(archive.size())));
                ASSERT_TRUE(files.registerArchive("/MEM.arc", true));
            }
            for (const auto& f : m_files) {
                SCOPED_TRACE(f.first);
                const std::string path = dslib::getOneNormalizedPath(f.first.c_str());
                Bytes content;
                unsigned flags = 0;
                ASSERT_TRUE(fetch(files, path, content, &flags));
                EXPECT_EQ(content, f.second);
                // Auto compresses a member only when its size reaches the default compressFrom;
                // Compressed always does.
                const bool compressed =
                    mode.mode == titlekit::MemberMode::Compressed ||
                    (mode.mode == titlekit::MemberMode::Auto && f.second.size() >= titlekit::ArchiveOptions().compressFrom);
                const unsigned carrier = onDisk ? File::TYPE_DISK : File::TYPE_MEMORY;
                // Each member reports its carrier (disk or memory), the window flag, and the
                // compressed flag only when packed.
                EXPECT_EQ(flags, carrier | File::TYPE_WINDOW | (compressed ? File::TYPE_COMPRESSED : 0u));
                unsigned size = 0;
                EXPECT_TRUE(files.getSizeNormalized(path, size));
                EXPECT_EQ(size, f.second.size());
            }
            EXPECT_FALSE(files.hasNormalized("/json/missing.json"));
        }
    }
}

TEST_F(ArchiveRoundTrip, TitlekitListsAndExtractsEveryMember) {
    titlekit::ArchiveOptions options;
    // With the threshold at 1000, the two json files and the big file are compressed; the empty,
    // one-byte and eleven-byte files are stored.
    options.compressFrom = 1000;
    Bytes archive;
    std::string error;
    ASSERT_TRUE(titlekit::packFolder(m_source, options, archive, &error)) << error;
    titlekit::ArchiveListing listing;
    ASSERT_TRUE(titlekit::listArchive(archive, listing, &error)) << error;
    EXPECT_TRUE(listing.crcOk());
    ASSERT_EQ(listing.entries.size(), m_files.size());
    // A strictly ascending hash order means the directory is sorted and has no duplicate hashes.
    for (size_t i = 1; i < listing.entries.size(); ++i) EXPECT_LT(listing.entries[i - 1].hash, listing.entries[i].hash);
    for (const auto& f : m_files) {
        SCOPED_TRACE(f.first);
        Bytes out;
        ASSERT_TRUE(titlekit::extractMember(archive, f.first, out, &error)) << error;
        EXPECT_EQ(out, f.second);
        // The size rule: members from the threshold on are compressed.
        const uint32_t hash = titlekit::archivePathHash(f.first);
        for (const auto& e : listing.entries) {
            if (e.hash == hash) {
                // A negative size in an entry marks it compressed.
                EXPECT_EQ(e.size < 0, f.second.size() >= options.compressFrom);
            }
        }
    }
    Bytes out;
    EXPECT_FALSE(titlekit::extractMember(archive, "missing.txt", out));
    // Byte 5 lies inside the first 16-byte directory entry, after the four-byte count. The archive
    // still lists, but its CRC no longer matches.
    archive[5] ^= 1;
    ASSERT_TRUE(titlekit::listArchive(archive, listing));
    EXPECT_FALSE(listing.crcOk());
    // Two source files whose normalised paths are the same cannot both go in.
    std::vector<titlekit::ArchiveMember> twins = {{"A.txt", {1}}, {"/a.TXT", {2}}};
    EXPECT_FALSE(titlekit::buildArchive(twins, options, archive, &error));
}

TEST_F(ArchiveRoundTrip, TheLanguageCandidateComesFirst) {
    filetest::writeBytes(m_title / "fs.arc", pack(titlekit::MemberMode::Auto));
    dslib::FileMan files;
    // Registered by a name without the leading slash and without checking.
    ASSERT_TRUE(files.registerArchive("fs.arc", false));

    dslib::overrideLanguagePrefix("english/");
    // With the english/ prefix, get tries data/english/foo.bin before data/foo.bin and finds the
    // english variant.
    Ref<File> foo = files.get("Data/Foo.BIN");
    ASSERT_TRUE(foo && foo->open(""));
    EXPECT_EQ(readAll(*foo), filetest::bytesOf("english foo"));
    Ref<File> menu = files.get("/JSON/menu.json");
    ASSERT_TRUE(menu && menu->open(""));
    EXPECT_EQ(readAll(*menu), m_files["json/english/menu.json"]);
    // Without a variant the plain path is taken.
    Ref<File> tiny = files.get("tiny.txt");
    ASSERT_TRUE(tiny && tiny->open(""));
    EXPECT_EQ(readAll(*tiny), filetest::bytesOf("x"));
    unsigned size = 0;
    // The size is 11, the length of "english foo" rather than the 9 of "plain foo", so getSize
    // takes the language candidate too.
    EXPECT_TRUE(files.getSize("data/foo.bin", size));
    EXPECT_EQ(size, 11u);

    // An empty prefix turns the variant lookup off, and the plain member is read again.
    dslib::overrideLanguagePrefix("");
    foo = files.get("Data/Foo.BIN");
    ASSERT_TRUE(foo && foo->open(""));
    EXPECT_EQ(readAll(*foo), filetest::bytesOf("plain foo"));
}

TEST_F(ArchiveRoundTrip, ArchiveInsideAnotherFileStartsAtItsPosition) {
    // Seven bytes of padding come before the archive, and the file is positioned at byte 7 before
    // the reader is built on it.
    Bytes carrier = filetest::bytesOf("7 bytes");
    const Bytes archive = pack(titlekit::MemberMode::Auto);
    carrier.insert(carrier.end(), archive.begin(), archive.end());
    dslib::RamFile file(carrier.data(), unsigned(carrier.size()));
    ASSERT_TRUE(file.open(""));
    file.setPosition(7, File::Start);
    dslib::Archive reader(&file);
    EXPECT_TRUE(file.isOpen()) << "the given file stays open for its owner";
    EXPECT_TRUE(reader.checkCRC());
    const std::string path = "/json/menu.json";
    // The reader is asked by both the normalized path and its hash.
    Ref<File> member = reader.get(path, dslib::Archive::getFileHash(path));
    ASSERT_TRUE(member && member->open(""));
    EXPECT_EQ(readAll(*member), m_files["json/Menu.json"]);
}

// What a path of the damaged archive gives.
enum class Outcome { Reads, Missing, OpensNot };

// Each case damages the intact three-member archive. The three outcomes give, in order, the result
// for /a.txt, /b.bin and /c.txt.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool seal;        // recompute the trailing CRC after the damage
    bool registers;   // registerArchive with checking
    Outcome a, b, c;  // /a.txt (stored), /b.bin (compressed), /c.txt (stored)
};

// Entry index of a path in the directory.
uint32_t entryOf(const Bytes& archive, const std::string& path) {
    // Scans entries from index 0 until one carries the path's hash; callers pass only paths the
    // archive holds, since the loop has no other way out.
    const uint32_t hash = titlekit::archivePathHash(path);
    for (uint32_t i = 0;; ++i) {
        if (titlekit::readArchiveEntry(archive, i).hash == hash) return i;
    }
}

// Reads, edits and writes back one entry; it does not reseal, which each case's seal flag decides.
void editEntry(Bytes& archive, const std::string& path, const std::function<void(titlekit::ArchiveEntry&)>& edit) {
    const uint32_t index = entryOf(archive, path);
    titlekit::ArchiveEntry e = titlekit::readArchiveEntry(archive, index);
    edit(e);
    titlekit::writeArchiveEntry(archive, index, e);
}

// The member count is the first four bytes of the archive, little-endian.
void setCount(Bytes& archive, uint32_t count) {
    for (int i = 0; i < 4; ++i) archive[i] = uint8_t(count >> (8 * i));
}

std::vector<DamageCase> damageCases() {
    using E = titlekit::ArchiveEntry;
    const Outcome R = Outcome::Reads, M = Outcome::Missing, O = Outcome::OpensNot;
    // Worked cases: 0x10000000 entries of 16 bytes is 2^32 bytes, which wraps to 0 in 32 bits. The
    // directory that runs into the CRC holds one more entry than fits between the four-byte count
    // and the four-byte CRC. The sum 0xFFFFFFF0 + 0x20 wraps to 0x10. A compressed size of -3 is
    // under the four bytes required. Damage inside a compressed body still leaves the member
    // listed; only its open fails.
    return {
        {"intact", [](Bytes&) {}, true, true, R, R, R},
        {"bad trailing CRC", [](Bytes& a) { a.back() ^= 1; }, false, false, R, R, R},
        {"directory longer than the file", [](Bytes& a) { setCount(a, 1000); }, true, true, M, M, M},
        {"directory size overflows 32 bits", [](Bytes& a) { setCount(a, 0x10000000); }, true, true, M, M, M},
        {"directory runs into the CRC", [](Bytes& a) { setCount(a, uint32_t((a.size() - 8) / 16 + 1)); }, true, true,
         M, M, M},
        {"member past the end",
         [](Bytes& a) { editEntry(a, "a.txt", [&](E& e) { e.offset = uint32_t(a.size()); }); }, true, true, M, R, R},
        {"member over the CRC",
         [](Bytes& a) { editEntry(a, "c.txt", [&](E& e) { e.offset = uint32_t(a.size() - 4 - e.size + 1); }); },
         true, true, R, R, M},
        {"offset and size overflow 32 bits",
         [](Bytes& a) { editEntry(a, "a.txt", [](E& e) { e.offset = 0xFFFFFFF0u; e.size = 0x20; }); }, true, true, M,
         R, R},
        {"compressed size below 4", [](Bytes& a) { editEntry(a, "b.bin", [](E& e) { e.size = -3; }); }, true, true, R,
         M, R},
        {"compressed size INT_MIN", [](Bytes& a) { editEntry(a, "b.bin", [](E& e) { e.size = INT32_MIN; }); }, true,
         true, R, M, R},
        {"stored size INT_MAX", [](Bytes& a) { editEntry(a, "c.txt", [](E& e) { e.size = INT32_MAX; }); }, true, true,
         R, R, M},
        {"unknown method",
         [](Bytes& a) { a[titlekit::readArchiveEntry(a, entryOf(a, "b.bin")).offset] = 0x30; }, true, true, R, O, R},
        {"damaged zlib body",
         [](Bytes& a) {
             const E e = titlekit::readArchiveEntry(a, entryOf(a, "b.bin"));
             // Flips the second-to-last byte of b.bin's compressed body, whose length is the
             // negated size.
             a[e.offset + uint32_t(-e.size) - 2] ^= 0xFF;
         },
         true, true, R, O, R},
        {"block announces more than it unpacks",
         [](Bytes& a) { a[titlekit::readArchiveEntry(a, entryOf(a, "b.bin")).offset + 3] = 1; }, true, true, R, O, R},
    };
}

class DamagedArchive : public filetest::TitleFolderTest {
protected:
    // b.bin is forced to Compressed and the other two to Stored, so each damage case hits a known
    // kind of member.
    Bytes intact() {
        std::vector<titlekit::ArchiveMember> members = {
            {"a.txt", filetest::bytesOf("member a"), titlekit::MemberMode::Stored},
            {"b.bin", filetest::patternBytes(4000, 9), titlekit::MemberMode::Compressed},
            {"c.txt", filetest::bytesOf("member c"), titlekit::MemberMode::Stored},
        };
        Bytes archive;
        EXPECT_TRUE(titlekit::buildArchive(members, titlekit::ArchiveOptions(), archive));
        return archive;
    }
};

TEST_F(DamagedArchive, IsRejectedOrReadAsFarAsItIsSound) {
    const std::map<std::string, Bytes> contents = {
        {"/a.txt", filetest::bytesOf("member a")},
        {"/b.bin", filetest::patternBytes(4000, 9)},
        {"/c.txt", filetest::bytesOf("member c")},
    };
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.name);
        Bytes archive = intact();
        c.damage(archive);
        // Sealing recomputes the trailing CRC, so only the damage itself, not a stale checksum, is
        // under test.
        if (c.seal) titlekit::sealArchive(archive);
        filetest::writeBytes(m_title / "fs.arc", archive);

        dslib::FileMan checked;
        EXPECT_EQ(checked.registerArchive("/fs.arc", true), c.registers);
        // When the checked registration fails, none of the archive's members may be visible.
        if (!c.registers) {
            EXPECT_FALSE(checked.hasNormalized("/a.txt")) << "a failed check leaves nothing behind";
        }

        dslib::FileMan files;
        // Registration without checking succeeds for every case here, and each member is then read
        // as far as its entry allows.
        ASSERT_TRUE(files.registerArchive("/fs.arc", false));
        const Outcome outcomes[3] = {c.a, c.b, c.c};
        int i = 0;
        // The map iterates in key order /a.txt, /b.bin, /c.txt, which matches the order of the
        // outcomes array.
        for (const auto& member : contents) {
            SCOPED_TRACE(member.first);
            const Outcome want = outcomes[i++];
            EXPECT_EQ(files.hasNormalized(member.first), want != Outcome::Missing);
            Ref<File> file = files.getNormalized(member.first);
            EXPECT_EQ(bool(file), want != Outcome::Missing);
            if (!file) continue;
            // OpensNot means the member is listed and a File is returned, but open fails.
            EXPECT_EQ(file->open(""), want == Outcome::Reads);
            if (want == Outcome::Reads) {
                EXPECT_EQ(readAll(*file), member.second);
            }
        }
    }
}

// What registration finds wrong goes to the missing-data report; lookups that miss are probes (the
// file manager is asked for candidates) and report nothing.
TEST_F(DamagedArchive, RegistrationNamesWhatTheArchiveCannotGive) {
    char memberA[32];
    // A member is named in reports as the archive path, '#', and its hash in eight hex digits.
    std::snprintf(memberA, sizeof memberA, "/fs.arc#%08x", titlekit::archivePathHash("a.txt"));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        bool seal;
        bool check;
        std::vector<std::string> reports;
    };
    // With a count of zero, every byte between the four-byte count and the four-byte CRC is left
    // over: the intact size minus 8.
    const std::string behindAnEmptyDirectory = std::to_string(intact().size() - 8);
    const std::vector<Case> cases = {
        {"intact", [](Bytes&) {}, true, true, {}},
        {"empty", [](Bytes& a) { ASSERT_TRUE(titlekit::buildArchive({}, titlekit::ArchiveOptions(), a)); }, true, true,
         {}},
        // A count zeroed hides every member; each asked for would only be "not found".
        {"count zeroed", [](Bytes& a) { setCount(a, 0); }, false, false,
         {"file /fs.arc: damaged: its directory lists no members, yet " + behindAnEmptyDirectory + " bytes follow it"}},
        {"head zeroed", [](Bytes& a) { std::fill(a.begin(), a.begin() + 64, 0); }, false, false,
         {"file /fs.arc: damaged: its directory lists no members, yet " + behindAnEmptyDirectory + " bytes follow it"}},
        {"shorter than a count", [](Bytes& a) { a = Bytes{1, 0}; }, false, false,
         {"file /fs.arc: damaged: shorter than a count and a checksum"}},
        {"no archive", nullptr, true, false, {"file /fs.arc: not found"}},
        {"bad trailing CRC", [](Bytes& a) { a.back() ^= 1; }, false, true, {"file /fs.arc: damaged: the CRC does not match"}},
        {"directory longer than the file", [](Bytes& a) { setCount(a, 1000); }, true, false,
         {"file /fs.arc: damaged: the directory does not fit the archive"}},
        {"member past the end",
         [](Bytes& a) { editEntry(a, "a.txt", [&](titlekit::ArchiveEntry& e) { e.offset = uint32_t(a.size()); }); },
         true, false, {std::string("member ") + memberA + ": damaged: its directory entry does not fit the archive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any archive left by the previous case is removed, and the error is ignored when there is
        // none; the "no archive" case has no damage function, so nothing is written back.
        std::error_code ignored;
        fs::remove(m_title / "fs.arc", ignored);
        if (c.damage) {
            Bytes archive = intact();
            c.damage(archive);
            if (c.seal) titlekit::sealArchive(archive);
            filetest::writeBytes(m_title / "fs.arc", archive);
        }
        test_support::MissingReports reports;
        dslib::FileMan files;
        files.registerArchive("/fs.arc", c.check);
        // Lookups that miss are probes and add no report, so the summary holds only what
        // registration reported.
        EXPECT_FALSE(files.has("/nothing.txt"));
        EXPECT_FALSE(files.get("/nothing.txt"));
        EXPECT_EQ(reports.summary(), c.reports);
    }
}

// The game registers its archive without verifying it: the checksum is then read for the report
// alone, and the archive stays registered, read as far as its directory goes. A count cut, or a
// member pointed at another's bytes, leaves a directory that fits: only the checksum tells.
TEST_F(DamagedArchive, AnUnverifiedArchiveWhoseChecksumFailsIsNamedAndStays) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        // An empty expected string means the fetch must fail and leave the bytes empty.
        std::map<std::string, std::string> reads;  // "" for a path the archive no longer has
        bool named;
    };
    const Case cases[] = {
        {"intact", [](Bytes&) {}, {{"/a.txt", "member a"}, {"/c.txt", "member c"}}, false},
        // The directory is sorted by hash: /c.txt, /a.txt, /b.bin.
        {"count cut", [](Bytes& a) { setCount(a, 2); }, {{"/a.txt", "member a"}, {"/b.bin", ""}}, true},
        {"a member over another's bytes",
         [](Bytes& a) {
             // "member a" and "member c" are both eight bytes, so a.txt pointed at c.txt's offset
             // still fits and reads "member c".
             const uint32_t offset = titlekit::readArchiveEntry(a, entryOf(a, "c.txt")).offset;
             editEntry(a, "a.txt", [offset](titlekit::ArchiveEntry& e) { e.offset = offset; });
         },
         {{"/a.txt", "member c"}, {"/c.txt", "member c"}}, true},
        {"bad trailing CRC", [](Bytes& a) { a.back() ^= 1; }, {{"/a.txt", "member a"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes archive = intact();
        c.damage(archive);
        filetest::writeBytes(m_title / "fs.arc", archive);
        test_support::MissingReports reports;
        dslib::FileMan files;
        // Unverified registration succeeds even when the checksum fails.
        EXPECT_TRUE(files.registerArchive("/fs.arc", false));
        for (const auto& read : c.reads) {
            Bytes bytes;
            EXPECT_EQ(fetch(files, read.first, bytes), !read.second.empty()) << read.first;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), read.second) << read.first;
        }
        EXPECT_EQ(reports.summary(), c.named ? std::vector<std::string>{"file /fs.arc: damaged: the CRC does not match"}
                                             : std::vector<std::string>());
    }
}

TEST_F(DamagedArchive, DuplicateHashesGiveTheFirstEntry) {
    Bytes archive = intact();
    // The directory stays sorted when the second entry takes the first one's hash.
    const titlekit::ArchiveEntry first = titlekit::readArchiveEntry(archive, 0);
    titlekit::ArchiveEntry second = titlekit::readArchiveEntry(archive, 1);
    const uint32_t lostHash = second.hash;
    second.hash = first.hash;
    titlekit::writeArchiveEntry(archive, 1, second);
    titlekit::sealArchive(archive);

    dslib::RamFile file(archive.data(), unsigned(archive.size()));
    dslib::Archive reader(&file);
    EXPECT_TRUE(reader.checkCRC());
    EXPECT_FALSE(reader.has("", lostHash));
    // A lookup by the shared hash must give entry 0, checked by its length and compressed flag
    // against that entry.
    Ref<File> member = reader.get("", first.hash);
    ASSERT_TRUE(member && member->open(""));
    // A stored entry's length is its size; a compressed entry's length is the unpacked size from
    // its directory entry.
    EXPECT_EQ(member->getLength(), first.size >= 0 ? uint32_t(first.size) : first.unpackedSize);
    EXPECT_EQ(member->getTypeFlags() & File::TYPE_COMPRESSED, first.size < 0 ? unsigned(File::TYPE_COMPRESSED) : 0u);
}

TEST_F(DamagedArchive, EmptyArchiveRegistersAndFindsNothing) {
    Bytes archive;
    ASSERT_TRUE(titlekit::buildArchive({}, titlekit::ArchiveOptions(), archive));
    // An empty archive is eight bytes: a count of zero and the CRC.
    ASSERT_EQ(archive.size(), 8u);
    filetest::writeBytes(m_title / "fs.arc", archive);
    dslib::FileMan files;
    EXPECT_TRUE(files.registerArchive("/fs.arc", true));
    EXPECT_FALSE(files.hasNormalized("/a.txt"));

    // Shorter than a count: registered without a directory, and its check fails.
    filetest::writeBytes(m_title / "short.arc", Bytes{1, 0});
    // Two bytes cannot hold a count, yet unverified registration succeeds, with no directory;
    // checked registration of three bytes fails.
    EXPECT_TRUE(files.registerArchive("/short.arc", false));
    filetest::writeBytes(m_title / "short2.arc", Bytes{0, 0, 0});
    EXPECT_FALSE(files.registerArchive("/short2.arc", true));
}

TEST_F(DamagedArchive, CompressedMemberReportsTheDirectoryLengthUntilOpened) {
    Bytes archive = intact();
    // The directory claims 5000 unpacked bytes for a member that really unpacks to 4000.
    editEntry(archive, "b.bin", [](titlekit::ArchiveEntry& e) { e.unpackedSize = 5000; });
    titlekit::sealArchive(archive);
    dslib::FileMan files;
    ASSERT_TRUE(files.registerRamFile("/m.arc", archive.data(), unsigned(archive.size())));
    ASSERT_TRUE(files.registerArchive("/m.arc", true));
    Ref<File> member = files.getNormalized("/b.bin");
    ASSERT_TRUE(member);
    // Before opening, the length comes from the directory; once open, it is the real unpacked size
    // of 4000; after closing, it reads 0.
    EXPECT_EQ(member->getLength(), 5000u);
    ASSERT_TRUE(member->open(""));
    EXPECT_EQ(member->getLength(), 4000u);
    member->close();
    EXPECT_EQ(member->getLength(), 0u);
}

}  // namespace
