// titlekit archive pack|list|extract|check: the title's asset archive.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "titlekit/Command.h"
#include "titlekit/archive.h"

namespace fs = std::filesystem;

namespace {

int usageError() {
    std::fprintf(stderr,
                 "usage: titlekit archive pack <folder> <out.arc> [--store | --compress | --compress-from N]"
                 " [--level 0-9]\n"
                 "       titlekit archive list <file.arc>\n"
                 "       titlekit archive extract <file.arc> <member path> <out file>\n"
                 "       titlekit archive check <file.arc>\n");
    return 2;
}

bool readAll(const fs::path& path, titlekit::Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeAll(const fs::path& path, const titlekit::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool parseNumber(const std::string& text, long min, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= min && value <= max;
}

int pack(const std::vector<std::string>& args) {
    if (args.size() < 3) return usageError();
    titlekit::ArchiveOptions options;
    titlekit::MemberMode mode = titlekit::MemberMode::Auto;
    for (size_t i = 3; i < args.size(); ++i) {
        long value = 0;
        if (args[i] == "--store") {
            mode = titlekit::MemberMode::Stored;
        } else if (args[i] == "--compress") {
            mode = titlekit::MemberMode::Compressed;
        } else if (args[i] == "--compress-from" && i + 1 < args.size() && parseNumber(args[i + 1], 0, UINT32_MAX, value)) {
            options.compressFrom = static_cast<uint32_t>(value);
            ++i;
        } else if (args[i] == "--level" && i + 1 < args.size() && parseNumber(args[i + 1], 0, 9, value)) {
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
        std::fprintf(stderr, "titlekit archive: %s\n", error.c_str());
        return 1;
    }
    for (auto& m : members) m.mode = mode;
    if (!titlekit::buildArchive(members, options, archive, &error)) {
        std::fprintf(stderr, "titlekit archive: %s\n", error.c_str());
        return 1;
    }
    if (!writeAll(args[2], archive)) {
        std::fprintf(stderr, "titlekit archive: cannot write %s\n", args[2].c_str());
        return 1;
    }
    return 0;
}

bool load(const std::string& path, titlekit::Bytes& archive, titlekit::ArchiveListing& listing) {
    std::string error;
    if (!readAll(path, archive)) {
        std::fprintf(stderr, "titlekit archive: cannot read %s\n", path.c_str());
        return false;
    }
    if (!titlekit::listArchive(archive, listing, &error)) {
        std::fprintf(stderr, "titlekit archive: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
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
    return 0;
}

int extract(const std::vector<std::string>& args) {
    if (args.size() != 4) return usageError();
    titlekit::Bytes archive;
    titlekit::Bytes member;
    std::string error;
    if (!readAll(args[1], archive)) {
        std::fprintf(stderr, "titlekit archive: cannot read %s\n", args[1].c_str());
        return 1;
    }
    if (!titlekit::extractMember(archive, args[2], member, &error)) {
        std::fprintf(stderr, "titlekit archive: %s\n", error.c_str());
        return 1;
    }
    if (!writeAll(args[3], member)) {
        std::fprintf(stderr, "titlekit archive: cannot write %s\n", args[3].c_str());
        return 1;
    }
    return 0;
}

int check(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError();
    titlekit::Bytes archive;
    titlekit::ArchiveListing listing;
    if (!load(args[1], archive, listing)) return 1;
    if (!listing.crcOk()) {
        std::fprintf(stderr, "titlekit archive: %s: CRC 0x%08" PRIx32 " stored, 0x%08" PRIx32 " computed\n",
                     args[1].c_str(), listing.storedCrc, listing.computedCrc);
        return 1;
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

TITLEKIT_COMMAND("archive", "pack|list|extract|check  the asset archive", runArchive);
