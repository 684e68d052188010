// The asset archive's directory and members: any bytes registered as an archive, then every entry
// looked up, opened, sought and read.
#include "fuzz_target.h"

#include <string>

#include "dslib/core/Memory.h"
#include "dslib/core/file/Archive.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/core/file/RamFile.h"
#include "dslib/core/math/Math.h"
#include "titlekit/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A comma expression inside a static initializer runs the CRC table and heap set-up once per
    // process.
    static const bool ready = (dslib::Math::initCRC32Table(), dslib::Memory::init(false), true);
    (void)ready;
    // Skips inputs over 4 GiB, because sizes are passed on as unsigned.
    if (size > 0xFFFFFFFFu) return 0;
    dslib::FileMan files;
    // Registers the input as a RAM file, then as an archive twice: once with true and once with
    // false.
    files.registerRamFile("/fuzz.arc", data, static_cast<unsigned>(size));
    files.registerArchive("/fuzz.arc", true);
    files.registerArchive("/fuzz.arc", false);

    // Opens the same bytes a second time, directly as an Archive over a RamFile, so every entry
    // can be walked.
    dslib::RamFile file(data, static_cast<unsigned>(size));
    dslib::Archive archive(&file);
    archive.checkCRC();
    uint8_t buffer[256];
    for (const dslib::Archive::Entry& entry : archive.getEntries()) {
        // Fetches each entry by its hash with an empty name; entries that fail to fetch or open
        // are skipped.
        Ref<dslib::File> member = archive.get(std::string(), entry.hash);
        if (!member || !member->open("")) continue;
        // Reads 256-byte chunks until a short read ends the member.
        while (member->readRaw(buffer, sizeof buffer) == sizeof buffer) {
        }
        member->setPosition(-3, dslib::File::End);
        member->readRaw(buffer, sizeof buffer);
        // Uses the entry's archive offset as a position inside the member, which may lie beyond
        // the member's end.
        member->setPosition(entry.offset, dslib::File::Start);
        member->readRaw(buffer, 7);
        member->getTempData();
        member->close();
    }
    // Looks up a name that the first seed archive contains.
    files.hasNormalized("/a.txt");
    return 0;
}

// Builds the seeds: one valid archive with stored, compressed, auto and empty members, one empty
// archive, and four damaged copies of the valid one.
std::vector<std::vector<uint8_t>> fuzzSeeds() {
    using titlekit::ArchiveMember;
    using titlekit::MemberMode;
    std::vector<uint8_t> text(300, 'q');
    std::vector<uint8_t> pattern(5000);
    // Byte values 0 to 60 in a repeating step-7 pattern.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 % 61);
    const std::vector<ArchiveMember> members = {
        {"a.txt", {'a', 'b', 'c'}, MemberMode::Stored},
        {"Json/Menu.json", text, MemberMode::Compressed},
        {"json/english/menu.json", pattern, MemberMode::Auto},
        {"empty.bin", {}, MemberMode::Compressed},
    };
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<uint8_t> archive;
    titlekit::buildArchive(members, titlekit::ArchiveOptions(), archive);
    seeds.push_back(archive);

    std::vector<uint8_t> empty;
    titlekit::buildArchive({}, titlekit::ArchiveOptions(), empty);
    seeds.push_back(empty);

    // Damaged forms: an oversized count, an entry pointing away, a negative size, a bad CRC.
    std::vector<uint8_t> damaged = archive;
    damaged[3] = 0x10;
    seeds.push_back(damaged);
    damaged = archive;
    titlekit::ArchiveEntry entry = titlekit::readArchiveEntry(damaged, 1);
    entry.offset = 0xFFFFFFF0u;
    titlekit::writeArchiveEntry(damaged, 1, entry);
    // The entry seeds are resealed after the rewrite, unlike the flipped-byte seed below.
    titlekit::sealArchive(damaged);
    seeds.push_back(damaged);
    damaged = archive;
    entry = titlekit::readArchiveEntry(damaged, 2);
    entry.size = INT32_MIN;
    titlekit::writeArchiveEntry(damaged, 2, entry);
    titlekit::sealArchive(damaged);
    seeds.push_back(damaged);
    damaged = archive;
    // XORs one middle byte without resealing.
    damaged[damaged.size() / 2] ^= 0x5A;
    seeds.push_back(damaged);
    return seeds;
}
