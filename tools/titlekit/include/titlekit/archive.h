// The asset archive and the compressed block, as the engine reads them.
//
// Archive (little endian): u32 N; N directory entries of 16 bytes sorted by path hash ascending
// {u32 hash, u32 offset from the archive's start, s32 size (>= 0 stored bytes, < 0 a compressed block
// of -size bytes), u32 unpacked size}; the members; u32 CRC-32 of every byte before it.
// The path hash is the CRC-32 of the normalised path: "/" followed by the lower-cased path.
//
// Compressed block: a 4-byte head (method in the high nibble of byte 0: 0 stored, 1 zlib; unpacked size
// in the head word's upper 24 bits), then the stored bytes or a zlib stream.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace titlekit {

using Bytes = std::vector<uint8_t>;

// CRC-32 as the engine computes it (zlib's crc32).
uint32_t crc32Of(const void* data, size_t size);

// ---- Compressed blocks (also used inside sprite resources) ----

enum class BlockKind : uint8_t { Stored = 0, Zlib = 1 };

// Largest unpacked size a block head can announce.
constexpr uint32_t kMaxBlockUnpacked = 0xFFFFFF;

// Writes one block. Returns false (and leaves `out` alone) when the data does not fit the 24-bit size.
bool writeCompressedBlock(const uint8_t* data, size_t size, BlockKind kind, Bytes& out, int level = 9);
Bytes compressedBlock(const Bytes& data, BlockKind kind, int level = 9);  // throws std::length_error

// Unpacks one block; false with a reason for a damaged or unknown block.
bool readCompressedBlock(const uint8_t* block, size_t size, Bytes& out, std::string* error = nullptr);

// ---- Archives ----

enum class MemberMode { Auto, Stored, Compressed };

struct ArchiveOptions {
    // Auto members of at least this many bytes are compressed (when they fit a block head).
    uint32_t compressFrom = 256;
    int level = 9;
};

struct ArchiveMember {
    std::string path;  // any case, with or without the leading "/"
    Bytes data;
    MemberMode mode = MemberMode::Auto;
};

struct ArchiveEntry {
    uint32_t hash;
    uint32_t offset;
    int32_t size;
    uint32_t unpackedSize;
};

// "/" + path without one leading "/", A to Z lowered; no other change.
std::string normalizeArchivePath(const std::string& path);
uint32_t archivePathHash(const std::string& path);

// Builds an archive. Fails (with a reason) on two members with one hash, or a member too big for the
// 32-bit fields.
bool buildArchive(const std::vector<ArchiveMember>& members, const ArchiveOptions& options, Bytes& out,
                  std::string* error = nullptr);

// Every regular file below `folder`, named by its path relative to the folder with "/" separators.
bool collectFolder(const std::filesystem::path& folder, std::vector<ArchiveMember>& members,
                   std::string* error = nullptr);
bool packFolder(const std::filesystem::path& folder, const ArchiveOptions& options, Bytes& out,
                std::string* error = nullptr);

struct ArchiveListing {
    std::vector<ArchiveEntry> entries;
    uint32_t storedCrc = 0;
    uint32_t computedCrc = 0;
    bool crcOk() const { return storedCrc == computedCrc; }
};

// Reads the count, the directory and the CRC; checks that every entry lies inside the archive.
bool listArchive(const Bytes& archive, ArchiveListing& listing, std::string* error = nullptr);
// The unpacked bytes of an entry that listArchive gave; false with the reason for a body that does not unpack.
bool extractEntry(const Bytes& archive, const ArchiveEntry& entry, Bytes& out, std::string* error = nullptr);
// The member's unpacked bytes (first entry of the path's hash).
bool extractMember(const Bytes& archive, const std::string& path, Bytes& out, std::string* error = nullptr);

// Rewrites the trailing CRC-32 after a change to the archive's bytes (for building test fixtures).
void sealArchive(Bytes& archive);
// Directory entry i, read or written in place (for test fixtures).
ArchiveEntry readArchiveEntry(const Bytes& archive, uint32_t index);
void writeArchiveEntry(Bytes& archive, uint32_t index, const ArchiveEntry& entry);

}  // namespace titlekit
