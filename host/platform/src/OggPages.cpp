#include "OggPages.h"

#include <cstring>

namespace standin {

namespace {

constexpr uint64_t kHeaderSize = 27;
constexpr uint64_t kMaxPage = kHeaderSize + 255 + 255 * 255;
constexpr uint8_t kFirstPage = 0x02;
constexpr uint8_t kLastPage = 0x04;
constexpr uint64_t kIdentificationSize = 30;
// The comment and setup headers fill a page or two; a stream whose audio starts later than this
// carries something big (pictures in its comments) and is left to the decoder.
constexpr int kMaxHeaderPages = 16;

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Ogg's page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, starting from 0.
struct CrcTable {
    uint32_t entries[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            entries[i] = r;
        }
    }
};

uint32_t crcUpdate(uint32_t crc, const uint8_t* bytes, size_t count) {
    static const CrcTable table;
    for (size_t i = 0; i < count; ++i) {
        crc = (crc << 8) ^ table.entries[((crc >> 24) ^ bytes[i]) & 0xFF];
    }
    return crc;
}

struct Page {
    uint64_t offset = 0;
    uint8_t flags = 0;
    int64_t granule = -1;
    uint32_t serial = 0;
    uint32_t segments = 0;
    uint8_t lacing[255] = {};
    uint64_t bodySize = 0;
    uint64_t length() const { return kHeaderSize + segments + bodySize; }
    uint32_t packetsEnded() const {
        uint32_t ended = 0;
        for (uint32_t i = 0; i < segments; ++i) {
            ended += lacing[i] < 255 ? 1 : 0;
        }
        return ended;
    }
};

// Whether the page's stored CRC is that of its bytes (header with the CRC field zeroed, then body).
bool checksumMatches(const ClipFile& file, const Page& page) {
    uint8_t header[kHeaderSize + 255];
    if (!file.readAt(page.offset, header, kHeaderSize + page.segments)) {
        return false;
    }
    const uint32_t stored = le32(header + 22);
    std::memset(header + 22, 0, 4);
    uint32_t crc = crcUpdate(0, header, kHeaderSize + page.segments);
    uint8_t chunk[4096];
    for (uint64_t at = 0; at < page.bodySize;) {
        const size_t count = static_cast<size_t>(page.bodySize - at < sizeof chunk ? page.bodySize - at : sizeof chunk);
        if (!file.readAt(page.offset + kHeaderSize + page.segments + at, chunk, count)) {
            return false;
        }
        crc = crcUpdate(crc, chunk, count);
        at += count;
    }
    return crc == stored;
}

// The page at `offset`, whole within the file; with `checked`, its CRC matches too.
bool readPage(const ClipFile& file, uint64_t offset, bool checked, Page& page) {
    uint8_t header[kHeaderSize];
    if (!file.readAt(offset, header, kHeaderSize) || std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) {
        return false;
    }
    page.offset = offset;
    page.flags = header[5];
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) {
        granule = granule << 8 | header[6 + i];
    }
    page.granule = static_cast<int64_t>(granule);
    page.serial = le32(header + 14);
    page.segments = header[26];
    if (!file.readAt(offset + kHeaderSize, page.lacing, page.segments)) {
        return false;
    }
    page.bodySize = 0;
    for (uint32_t i = 0; i < page.segments; ++i) {
        page.bodySize += page.lacing[i];
    }
    if (page.length() > file.size() - offset) {
        return false;
    }
    return !checked || checksumMatches(file, page);
}

// The page that ends exactly at the end of the file, found by its capture pattern in the file's last
// largest-page's worth of bytes.
bool findLastPage(const ClipFile& file, Page& page) {
    const uint64_t size = file.size();
    if (size < kHeaderSize) {
        return false;
    }
    const uint64_t low = size > kMaxPage ? size - kMaxPage : 0;
    uint8_t chunk[4096];
    uint64_t chunkStart = 0;
    uint64_t chunkEnd = 0;
    for (uint64_t at = size - kHeaderSize + 1; at-- > low;) {
        if (at < chunkStart || at + 4 > chunkEnd) {
            chunkEnd = at + 4;
            chunkStart = chunkEnd - (chunkEnd - low < sizeof chunk ? chunkEnd - low : sizeof chunk);
            if (!file.readAt(chunkStart, chunk, static_cast<size_t>(chunkEnd - chunkStart))) {
                return false;
            }
        }
        if (std::memcmp(chunk + (at - chunkStart), "OggS", 4) == 0 && readPage(file, at, false, page) &&
            at + page.length() == size) {
            return true;
        }
    }
    return false;
}

// The next whole page after `offset` whose checksum holds: where the decoder picks up again after
// bytes that are not a page.
bool findPageAfter(const ClipFile& file, uint64_t offset, Page& page) {
    uint8_t chunk[4096];
    for (uint64_t start = offset + 1; start + 4 <= file.size();) {
        const uint64_t left = file.size() - start;
        const size_t count = static_cast<size_t>(left < sizeof chunk ? left : sizeof chunk);
        if (!file.readAt(start, chunk, count)) {
            return false;
        }
        for (size_t at = 0; at + 4 <= count; ++at) {
            if (std::memcmp(chunk + at, "OggS", 4) == 0 && readPage(file, start + at, true, page)) {
                return true;
            }
        }
        start += count - 3;
    }
    return false;
}

struct Identification {
    int channels = 0;
    uint32_t sampleRate = 0;
    // The most samples one audio packet adds: half the stream's large block.
    uint32_t mostPerPacket = 0;
};

// The Vorbis identification header that opens a stream's first page, checked as the decoder does.
bool readIdentification(const ClipFile& file, const Page& first, Identification& out) {
    uint8_t id[kIdentificationSize];
    if ((first.flags & kFirstPage) == 0 || first.segments == 0 || first.lacing[0] != kIdentificationSize ||
        !file.readAt(first.offset + kHeaderSize + first.segments, id, sizeof id)) {
        return false;
    }
    const uint32_t rate = le32(id + 12);
    const uint32_t smallBlockBits = id[28] & 0x0F;
    const uint32_t largeBlockBits = id[28] >> 4;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || le32(id + 7) != 0 || id[11] == 0 || rate == 0 ||
        rate > 0x7FFFFFFFu || smallBlockBits < 6 || smallBlockBits > largeBlockBits || largeBlockBits > 13 ||
        (id[29] & 1) == 0) {
        return false;
    }
    out.channels = id[11];
    out.sampleRate = rate;
    out.mostPerPacket = (1u << largeBlockBits) / 2;
    return true;
}

}  // namespace

bool endsWithLastOggPage(const ClipFile& file) {
    Page last;
    return findLastPage(file, last) && (last.flags & kLastPage) != 0;
}

OggDamage findOggDamage(const ClipFile& file, uint64_t& offset) {
    for (offset = 0; offset < file.size();) {
        Page page;
        if (!readPage(file, offset, false, page)) {
            return OggDamage::NoPage;
        }
        if (!checksumMatches(file, page)) {
            return OggDamage::Checksum;
        }
        offset += page.length();
    }
    return OggDamage::None;
}

bool readOggVorbisLayout(const ClipFile& file, OggVorbisLayout& out) {
    // The first page holds the identification header alone.
    Page first;
    Identification id;
    if (!readPage(file, 0, true, first) || first.segments != 1 || !readIdentification(file, first, id)) {
        return false;
    }
    // A stream cut from a longer one starts at a later sample, and its length is the last granule
    // position less that start. The first audio page's granule position tells: its first packet
    // yields no samples and every later one at most half a large block, so a position beyond that
    // means a later start, which only decoding the packets measures.
    uint64_t offset = first.length();
    uint32_t packets = 1;
    for (int pages = 0;; ++pages) {
        Page page;
        if (pages == kMaxHeaderPages || !readPage(file, offset, true, page) || page.serial != first.serial ||
            (page.flags & kFirstPage) != 0) {
            return false;
        }
        packets += page.packetsEnded();
        if (packets > 3 && page.granule != -1) {
            const uint64_t audioPackets = packets - 3;
            if (page.granule < 0 ||
                static_cast<uint64_t>(page.granule) > (audioPackets - 1) * id.mostPerPacket) {
                return false;
            }
            break;
        }
        if ((page.flags & kLastPage) != 0) {
            return false;
        }
        offset += page.length();
    }
    Page last;
    if (!findLastPage(file, last) || (last.flags & kLastPage) == 0 || last.serial != first.serial ||
        last.granule < 0 || !readPage(file, last.offset, true, last)) {
        return false;
    }
    out.channels = id.channels;
    out.sampleRate = static_cast<int>(id.sampleRate);
    out.samples = static_cast<uint64_t>(last.granule);
    return true;
}

bool granulesWithinReach(const ClipFile& file) {
    // Granule positions count the samples up to the last packet a page ends, and every packet adds at
    // most half a large block: a page may claim at most what the page before it reached plus that
    // much for each packet ended since. A link's first audio page starts the count unchecked (a
    // stream cut from a longer one starts late), and so does the first page after bytes that are not
    // a page, whose lost packets no one can count.
    bool inLink = false;
    uint32_t serial = 0;
    Identification id;
    uint64_t packets = 0;
    uint64_t packetsSince = 0;
    bool reached = false;
    int64_t reach = 0;
    for (uint64_t offset = 0; offset < file.size();) {
        Page page;
        if (!readPage(file, offset, false, page)) {
            if (!findPageAfter(file, offset, page)) {
                return true;
            }
            reached = false;
        }
        offset = page.offset + page.length();
        if (!inLink) {
            // Links follow one another; in each, the first Vorbis stream is the one played.
            if (!readIdentification(file, page, id)) {
                continue;
            }
            inLink = true;
            serial = page.serial;
            packets = 0;
            reached = false;
        } else if (page.serial != serial) {
            continue;
        }
        const uint32_t ended = page.packetsEnded();
        packets += ended;
        packetsSince += ended;
        if (packets > 3 && page.granule != -1) {
            if (reached && page.granule > reach &&
                static_cast<uint64_t>(page.granule) - static_cast<uint64_t>(reach) > packetsSince * id.mostPerPacket) {
                return false;
            }
            reach = page.granule;
            reached = true;
            packetsSince = 0;
        }
        if ((page.flags & kLastPage) != 0) {
            inLink = false;
        }
    }
    return true;
}

}  // namespace standin
