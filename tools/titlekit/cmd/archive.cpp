// titlekit archive pack|list|extract|check: the title's asset archive.
#include <cinttypes>
#include <cstdio>

#include "CommandFiles.h"
#include "titlekit/Command.h"
#include "titlekit/archive.h"

namespace fs = std::filesystem;

namespace {

int usageError() { return titlekit::usageError("archive"); }

int pack(const std::vector<std::string>& args) {
    if (args.size() < 3) return usageError();
    titlekit::ArchiveOptions options;
    titlekit::MemberMode mode = titlekit::MemberMode::Auto;
    for (size_t i = 3; i < args.size(); ++i) {
        int64_t value = 0;
        if (args[i] == "--store") {
            mode = titlekit::MemberMode::Stored;
        } else if (args[i] == "--compress") {
            mode = titlekit::MemberMode::Compressed;
        } else if (args[i] == "--compress-from" && i + 1 < args.size() &&
                   titlekit::parseInteger(args[i + 1], 0, UINT32_MAX, value)) {
            options.compressFrom = static_cast<uint32_t>(value);
            ++i;
        } else if (args[i] == "--level" && i + 1 < args.size() && titlekit::parseInteger(args[i + 1], 0, 9, value)) {
            options.level = static_cast<int>(value);
            ++i;
        } else {
            return usageError();
        }
    }
    std::vector<titlekit::ArchiveMember> members;
    std::string error;
    titlekit::Bytes archive;
    if (!titlekit::collectFolder(args[1], members, &error)) {
        return titlekit::complain("archive", error);
    }
    for (auto& m : members) m.mode = mode;
    if (!titlekit::buildArchive(members, options, archive, &error)) {
        return titlekit::complain("archive", error);
    }
    return titlekit::writeOutput("archive", args[2], archive) ? 0 : 1;
}

bool load(const std::string& path, titlekit::Bytes& archive, titlekit::ArchiveListing& listing) {
    std::string error;
    if (!titlekit::readInput("archive", path, archive)) return false;
    if (!titlekit::listArchive(archive, listing, &error)) {
        titlekit::complain("archive", path + ": " + error);
        return false;
    }
    return true;
}

// A CRC that does not match is damage: said on standard error, with both values.
bool crcOk(const std::string& path, const titlekit::ArchiveListing& listing) {
    if (listing.crcOk()) return true;
    char values[64];
    std::snprintf(values, sizeof values, "CRC 0x%08" PRIx32 " stored, 0x%08" PRIx32 " computed", listing.storedCrc,
                  listing.computedCrc);
    titlekit::complain("archive", path + ": " + values);
    return false;
}

int list(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError();
    titlekit::Bytes archive;
    titlekit::ArchiveListing listing;
    if (!load(args[1], archive, listing)) return 1;
    std::printf("%-10s %-10s %-10s %-10s %s\n", "hash", "offset", "bytes", "unpacked", "kind");
    for (const auto& e : listing.entries) {
        const bool packed = e.size < 0;
        const uint32_t bytes = packed ? uint32_t(-int64_t(e.size)) : uint32_t(e.size);
        const char* kind = "stored";
        if (packed) {
            const unsigned method = archive[e.offset] >> 4;
            kind = method == 1 ? "zlib" : method == 0 ? "block, stored" : "block, unknown method";
        }
        std::printf("0x%08" PRIx32 " %-10" PRIu32 " %-10" PRIu32 " %-10" PRIu32 " %s\n", e.hash, e.offset, bytes,
                    packed ? e.unpackedSize : bytes, kind);
    }
    std::printf("%zu members, CRC 0x%08" PRIx32 " %s\n", listing.entries.size(), listing.storedCrc,
                listing.crcOk() ? "ok" : "BAD");
    return crcOk(args[1], listing) ? 0 : 1;
}

int extract(const std::vector<std::string>& args) {
    if (args.size() != 4) return usageError();
    titlekit::Bytes archive;
    titlekit::Bytes member;
    std::string error;
    if (!titlekit::readInput("archive", args[1], archive)) return 1;
    if (!titlekit::extractMember(archive, args[2], member, &error)) {
        return titlekit::complain("archive", args[1] + ": " + error);
    }
    return titlekit::writeOutput("archive", args[3], member) ? 0 : 1;
}

int check(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError();
    titlekit::Bytes archive;
    titlekit::ArchiveListing listing;
    if (!load(args[1], archive, listing) || !crcOk(args[1], listing)) return 1;
    // A CRC over damaged bytes still matches: every member must unpack too.
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        titlekit::Bytes member;
        std::string error;
        if (!titlekit::extractEntry(archive, listing.entries[i], member, &error)) {
            char name[64];
            std::snprintf(name, sizeof name, "member 0x%08" PRIx32 " (entry %zu): ", listing.entries[i].hash, i);
            return titlekit::complain("archive", args[1] + ": " + name + error);
        }
    }
    std::printf("%s: %zu members, CRC ok\n", args[1].c_str(), listing.entries.size());
    return 0;
}

int runArchive(const std::vector<std::string>& args) {
    if (args.empty()) return usageError();
    if (args[0] == "pack") return pack(args);
    if (args[0] == "list") return list(args);
    if (args[0] == "extract") return extract(args);
    if (args[0] == "check") return check(args);
    return usageError();
}

}  // namespace

TITLEKIT_COMMAND("archive",
                 "pack <folder> <out.arc> [--store | --compress | --compress-from N] [--level 0-9]\n"
                 "list <file.arc>\n"
                 "extract <file.arc> <member path> <out file>\n"
                 "check <file.arc>",
                 "the asset archive", runArchive);
