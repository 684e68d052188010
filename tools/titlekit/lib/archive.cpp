// Writing, listing and extracting asset archives.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "titlekit/archive.h"

namespace fs = std::filesystem;

namespace titlekit {

namespace {

constexpr size_t kEntrySize = 16;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void writeU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void appendU32(Bytes& out, uint32_t v) {
    uint8_t b[4];
    writeU32(b, v);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

std::string normalizeArchivePath(const std::string& path) {
    std::string out = "/";
    size_t i = (!path.empty() && path[0] == '/') ? 1 : 0;
    for (; i < path.size(); ++i) {
        char c = path[i];
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

uint32_t archivePathHash(const std::string& path) {
    const std::string norm = normalizeArchivePath(path);
    return crc32Of(norm.data(), norm.size());
}

bool buildArchive(const std::vector<ArchiveMember>& members, const ArchiveOptions& options, Bytes& out,
                  std::string* error) {
    struct Packed {
        uint32_t hash;
        std::string path;
        Bytes bytes;
        int32_t size;
        uint32_t unpacked;
    };
    std::vector<Packed> packed;
    packed.reserve(members.size());
    for (const ArchiveMember& m : members) {
        Packed p;
        p.path = normalizeArchivePath(m.path);
        p.hash = crc32Of(p.path.data(), p.path.size());
        if (m.data.size() > uint64_t(std::numeric_limits<int32_t>::max())) {
            return fail(error, p.path + ": too big for an archive member");
        }
        bool compress = m.mode == MemberMode::Compressed ||
                        (m.mode == MemberMode::Auto && m.data.size() >= options.compressFrom &&
                         m.data.size() <= kMaxBlockUnpacked);
        if (compress) {
            if (!writeCompressedBlock(m.data.data(), m.data.size(), BlockKind::Zlib, p.bytes, options.level)) {
                return fail(error, p.path + ": too big for a compressed block");
            }
            p.size = -static_cast<int32_t>(p.bytes.size());
            p.unpacked = static_cast<uint32_t>(m.data.size());
        } else {
            p.bytes = m.data;
            p.size = static_cast<int32_t>(m.data.size());
            p.unpacked = 0;
        }
        packed.push_back(std::move(p));
    }
    std::sort(packed.begin(), packed.end(), [](const Packed& a, const Packed& b) { return a.hash < b.hash; });
    for (size_t i = 1; i < packed.size(); ++i) {
        if (packed[i].hash == packed[i - 1].hash) {
            // The reader could not tell them apart: a second copy of a path, or two paths sharing a CRC.
            return fail(error, packed[i - 1].path + " and " + packed[i].path + " have the same path hash");
        }
    }
    uint64_t offset = 4 + kEntrySize * uint64_t(packed.size());
    uint64_t total = offset + 4;
    for (const Packed& p : packed) total += p.bytes.size();
    if (total > std::numeric_limits<uint32_t>::max()) return fail(error, "archive larger than 4 GiB");

    Bytes result;
    result.reserve(static_cast<size_t>(total));
    appendU32(result, static_cast<uint32_t>(packed.size()));
    for (const Packed& p : packed) {
        appendU32(result, p.hash);
        appendU32(result, static_cast<uint32_t>(offset));
        appendU32(result, static_cast<uint32_t>(p.size));
        appendU32(result, p.unpacked);
        offset += p.bytes.size();
    }
    for (const Packed& p : packed) result.insert(result.end(), p.bytes.begin(), p.bytes.end());
    appendU32(result, crc32Of(result.data(), result.size()));
    out.swap(result);
    return true;
}

bool collectFolder(const fs::path& folder, std::vector<ArchiveMember>& members, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail(error, folder.string() + ": not a folder");
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) return fail(error, folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        ArchiveMember m;
        // Named by where it lies in the folder; fs::relative would name a link by its target.
        m.path = file.lexically_relative(folder).generic_string();
        std::ifstream in(file, std::ios::binary);
        if (!in) return fail(error, file.string() + ": cannot read");
        m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(m));
    }
    return true;
}

bool packFolder(const fs::path& folder, const ArchiveOptions& options, Bytes& out, std::string* error) {
    std::vector<ArchiveMember> members;
    return collectFolder(folder, members, error) && buildArchive(members, options, out, error);
}

bool listArchive(const Bytes& archive, ArchiveListing& listing, std::string* error) {
    const uint64_t length = archive.size();
    if (length < 8) return fail(error, "shorter than a count and a CRC");
    const uint32_t count = readU32(archive.data());
    const uint64_t directoryEnd = 4 + kEntrySize * uint64_t(count);
    if (directoryEnd + 4 > length) return fail(error, "directory does not fit the file");
    ArchiveListing result;
    for (uint32_t i = 0; i < count; ++i) {
        const ArchiveEntry e = readArchiveEntry(archive, i);
        const uint64_t bytes = e.size < 0 ? uint64_t(-int64_t(e.size)) : uint64_t(e.size);
        if (e.offset + bytes > length - 4) {
            return fail(error, "entry " + std::to_string(i) + " lies outside the archive");
        }
        if (e.size < 0 && bytes < 4) return fail(error, "entry " + std::to_string(i) + ": block shorter than its head");
        if (i > 0 && e.hash < result.entries.back().hash) return fail(error, "directory not sorted by hash");
        result.entries.push_back(e);
    }
    result.storedCrc = readU32(archive.data() + length - 4);
    result.computedCrc = crc32Of(archive.data(), static_cast<size_t>(length - 4));
    listing = std::move(result);
    return true;
}

bool extractMember(const Bytes& archive, const std::string& path, Bytes& out, std::string* error) {
    ArchiveListing listing;
    if (!listArchive(archive, listing, error)) return false;
    const uint32_t hash = archivePathHash(path);
    auto it = std::lower_bound(listing.entries.begin(), listing.entries.end(), hash,
                               [](const ArchiveEntry& e, uint32_t h) { return e.hash < h; });
    if (it == listing.entries.end() || it->hash != hash) return fail(error, normalizeArchivePath(path) + ": not in the archive");
    return extractEntry(archive, *it, out, error);
}

bool extractEntry(const Bytes& archive, const ArchiveEntry& entry, Bytes& out, std::string* error) {
    const uint8_t* member = archive.data() + entry.offset;
    if (entry.size >= 0) {
        out.assign(member, member + entry.size);
        return true;
    }
    Bytes unpacked;
    if (!readCompressedBlock(member, size_t(-int64_t(entry.size)), unpacked, error)) return false;
    out.swap(unpacked);
    return true;
}

ArchiveEntry readArchiveEntry(const Bytes& archive, uint32_t index) {
    const uint8_t* p = archive.data() + 4 + kEntrySize * index;
    return {readU32(p), readU32(p + 4), static_cast<int32_t>(readU32(p + 8)), readU32(p + 12)};
}

void writeArchiveEntry(Bytes& archive, uint32_t index, const ArchiveEntry& entry) {
    uint8_t* p = archive.data() + 4 + kEntrySize * index;
    writeU32(p, entry.hash);
    writeU32(p + 4, entry.offset);
    writeU32(p + 8, static_cast<uint32_t>(entry.size));
    writeU32(p + 12, entry.unpackedSize);
}

void sealArchive(Bytes& archive) {
    if (archive.size() < 4) return;
    writeU32(archive.data() + archive.size() - 4, crc32Of(archive.data(), archive.size() - 4));
}

}  // namespace titlekit
