/*
 * Reads an archive that starts at a file position and holds a little-endian member count, a
 * directory of 16-byte entries, the members' bytes and a trailing 4-byte CRC. The constructor
 * reads the directory once and marks each entry usable only if its member lies inside the archive
 * before the CRC. `find` binary-searches the directory by hash, and `get` hands out a usable
 * member as an ArchiveFile window over a fresh clone of the stored file. A negative size also
 * wraps that window in an NcrFile. `checkCRC` recomputes the checksum over the archive's bytes and
 * leaves the file open or closed as it found it.
 */
#include "dslib/core/file/Archive.h"

#include <algorithm>
#include <climits>

#include "FileDebug.h"
#include "dslib/core/Memory.h"
#include "dslib/core/file/ArchiveFile.h"
#include "dslib/core/file/NcrFile.h"
#include "dslib/core/math/Math.h"
#include "sdk/crc32.h"

namespace dslib {

namespace {

// Each entry is four little-endian words: path hash, offset from the archive's base, signed size
// (negative for compressed) and unpacked size.
constexpr uint32_t kEntrySize = 16;
// Size of checkCRC's scratch buffer; no piece it reads is larger.
constexpr uint32_t kCrcBlock = 512;

// Little-endian; the top byte is widened first so the shift never lands in an int's sign bit. For
// example, bytes 01 02 03 04 give 0x04030201.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Bytes of a member as the directory gives them: a stored size, or the magnitude of a compressed one
// (formed in 64 bits: the magnitude of INT_MIN does not fit 32).
uint64_t memberBytes(int32_t size) { return size < 0 ? uint64_t(-int64_t(size)) : uint64_t(size); }

}  // namespace

// Data owns the clone the archive reads members through.
Archive::Data::~Data() { delete file; }

// A null file, or any failure below, leaves `entries` empty. A caller sees a rejected directory as
// `entries.size()` differing from `count`, or as a zero count.
Archive::Archive(File* file) : m_data(new Data) {
    if (!file) return;
    Data& data = *m_data;
    data.file = file->clone();
    if (file->isOpen()) {
        // An already-open file puts the archive at its current position, and every offset counts
        // from there. A file opened here keeps Data's default base.
        data.base = static_cast<uint32_t>(file->getPosition());
    } else if (!file->open("")) {
        return;
    }
    uint8_t countBytes[4];
    if (file->readRaw(countBytes, 4) != 4) {
        DSLIB_FILE_DEBUG("FileMan: archive too short for its count\n");
        return;
    }
    data.count = readU32(countBytes);

    // The archive runs from base to the file's end; its directory and the trailing CRC must fit in it.
    const uint64_t span = file->getLength() > data.base ? uint64_t(file->getLength()) - data.base : 0;
    // Formed in 64 bits so a huge count cannot wrap. For example, a count of 3 needs 4 + 48 = 52
    // bytes, plus 4 for the CRC, inside the span.
    const uint64_t directoryEnd = 4 + uint64_t(kEntrySize) * data.count;
    if (directoryEnd + 4 > span) {
        DSLIB_FILE_DEBUG("FileMan: archive directory of %u entries does not fit %llu bytes\n", data.count,
                         static_cast<unsigned long long>(span));
        return;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(directoryEnd - 4));
    if (file->readRaw(raw.data(), static_cast<unsigned>(raw.size())) != raw.size()) {
        DSLIB_FILE_DEBUG("FileMan: archive directory could not be read\n");
        return;
    }
    // Sized only once the whole directory has been read, so an early return never leaves entries
    // half filled.
    data.entries.resize(data.count);
    data.usable.assign(data.count, false);
    // Members must end before the trailing CRC. For example, a span of 100 allows member bytes up
    // to offset 96.
    const uint64_t dataEnd = span - 4;
    for (uint32_t i = 0; i < data.count; ++i) {
        const uint8_t* p = raw.data() + size_t(kEntrySize) * i;
        Entry& e = data.entries[i];
        e.hash = readU32(p);
        e.offset = readU32(p + 4);
        e.size = static_cast<int32_t>(readU32(p + 8));
        e.unpackedSize = readU32(p + 12);
        const uint64_t bytes = memberBytes(e.size);
        const uint64_t end = uint64_t(e.offset) + bytes;
        // NcrFile reads a 4-byte head from every compressed block, so a shorter one cannot be
        // opened.
        if (e.size < 0 && bytes < 4) {
            DSLIB_FILE_DEBUG("FileMan: archive member %08x: compressed block of %llu bytes has no head\n", e.hash,
                             static_cast<unsigned long long>(bytes));
        } else if (end > dataEnd || data.base + end > uint64_t(INT_MAX)) {
            DSLIB_FILE_DEBUG("FileMan: archive member %08x (%u+%llu) lies outside the archive\n", e.hash, e.offset,
                             static_cast<unsigned long long>(bytes));
        } else {
            data.usable[i] = true;
        }
    }
}

uint32_t Archive::getCount() const { return m_data->count; }
const std::vector<Archive::Entry>& Archive::getEntries() const { return m_data->entries; }
// An index past the directory reads as unusable, not as an error.
bool Archive::isUsable(size_t index) const { return index < m_data->usable.size() && m_data->usable[index]; }

// lower_bound needs the directory sorted by ascending hash. The result is the first of equal
// hashes, or -1 when the hash is absent.
long Archive::find(unsigned hash) const {
    const std::vector<Entry>& entries = m_data->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), hash,
                               [](const Entry& e, unsigned h) { return e.hash < h; });
    if (it == entries.end() || it->hash != hash) return -1;
    return static_cast<long>(it - entries.begin());
}

// Of several entries with one hash the first counts; when it was rejected, the path is missing.
bool Archive::has(const std::string&, unsigned hash) const {
    const long index = find(hash);
    return index >= 0 && isUsable(static_cast<size_t>(index));
}

// The path is ignored; only the hash selects the member. Each call clones the file, so every
// handed-out file keeps its own position.
Ref<File> Archive::get(const std::string&, unsigned hash) const {
    const long index = find(hash);
    if (index < 0 || !isUsable(static_cast<size_t>(index))) return Ref<File>();
    const Entry& e = m_data->entries[static_cast<size_t>(index)];
    const uint32_t bytes = static_cast<uint32_t>(memberBytes(e.size));
    File* window = new ArchiveFile(m_data->file->clone(), m_data->base + e.offset, bytes);
    if (e.size >= 0) return Ref<File>(window);
    // The compressed block starts at the window's offset 0 and spans all of its bytes.
    return Ref<File>(new NcrFile(window, 0, static_cast<int>(bytes), e.unpackedSize));
}

// Returns false when the file is missing or cannot be opened, when fewer than four bytes follow
// the base, when a read fails, or when the sums differ.
bool Archive::checkCRC() const {
    File* file = m_data->file;
    if (!file) return false;
    const bool wasOpen = file->isOpen();
    int position = 0;
    if (wasOpen) {
        position = file->getPosition();
    } else if (!file->open("")) {
        return false;
    }
    const uint32_t length = file->getLength();
    // For example, a length of 100 and a base of 0 sum bytes 0..95 and read the stored CRC at 96.
    bool ok = length >= 4 && length - 4 >= m_data->base;
    uint32_t crc = 0;
    uint32_t stored = 0;
    uint8_t* block = ok ? static_cast<uint8_t*>(Memory::alloc(kCrcBlock, 32)) : nullptr;
    if (block) {
        const uint32_t end = length - 4;
        uint32_t at = m_data->base;
        MATH_CRC32Init(&crc);
        file->setPosition(static_cast<int>(at), File::Start);
        // Pieces end on the file's 512-byte boundaries.
        while (ok && at < end) {
            // Pieces are aligned to file offsets. For example, with a base of 700 the first piece
            // is 324 bytes and reaches 1024, and later pieces are 512.
            uint32_t piece = kCrcBlock - at % kCrcBlock;
            if (piece > end - at) piece = end - at;
            ok = file->readRaw(block, piece) == piece;
            if (ok) MATH_CRC32Update(Math::g_crc32Table, &crc, block, piece);
            at += piece;
        }
        uint8_t storedBytes[4] = {0, 0, 0, 0};
        // The stored CRC is read even after a failed piece; `ok` keeps the result false.
        file->setPosition(static_cast<int>(end), File::Start);
        ok = ok && file->readRaw(storedBytes, 4) == 4;
        stored = readU32(storedBytes);
        crc = MATH_CRC32GetHash(&crc);
        Memory::free(block);
    } else {
        ok = false;
    }
    // An open file gets its old position back, and one opened here is closed again.
    if (wasOpen) {
        file->setPosition(position, File::Start);
    } else {
        file->close();
    }
    if (ok && crc != stored) DSLIB_FILE_DEBUG("FileMan: archive CRC %08x, computed %08x\n", stored, crc);
    return ok && crc == stored;
}

// An empty path hashes to 0 without computing anything. Other paths give the CRC32 of their exact
// bytes, so callers pass normalized paths.
unsigned Archive::getFileHash(const std::string& path) {
    if (path.empty()) return 0;
    return MATH_CalcCRC32(Math::g_crc32Table, path.data(), static_cast<uint32_t>(path.size()));
}

}  // namespace dslib
