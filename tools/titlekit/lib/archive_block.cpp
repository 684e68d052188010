// The compressed block: 4-byte head (method nibble, 24-bit unpacked size), then stored bytes or zlib.
#include <stdexcept>

#include <zlib.h>

#include "titlekit/archive.h"

namespace titlekit {

uint32_t crc32Of(const void* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, p, piece);
        p += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(crc);
}

bool writeCompressedBlock(const uint8_t* data, size_t size, BlockKind kind, Bytes& out, int level) {
    if (size > kMaxBlockUnpacked) return false;
    const uint32_t head = (static_cast<uint32_t>(size) << 8) | (static_cast<uint32_t>(kind) << 4);
    Bytes block(4);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(head >> (8 * i));
    if (kind == BlockKind::Stored) {
        block.insert(block.end(), data, data + size);
    } else {
        uLongf bound = compressBound(static_cast<uLong>(size));
        block.resize(4 + bound);
        static const uint8_t empty = 0;
        if (compress2(block.data() + 4, &bound, size ? data : &empty, static_cast<uLong>(size), level) != Z_OK) {
            return false;
        }
        block.resize(4 + bound);
    }
    out.swap(block);
    return true;
}

Bytes compressedBlock(const Bytes& data, BlockKind kind, int level) {
    Bytes out;
    if (!writeCompressedBlock(data.data(), data.size(), kind, out, level)) {
        throw std::length_error("compressed block: data does not fit a block");
    }
    return out;
}

static bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool readCompressedBlock(const uint8_t* block, size_t size, Bytes& out, std::string* error) {
    if (size < 4) return fail(error, "block shorter than its head");
    const uint32_t head = block[0] | (block[1] << 8) | (block[2] << 16) | (uint32_t(block[3]) << 24);
    const uint32_t length = head >> 8;
    const unsigned method = (head >> 4) & 0xF;
    Bytes result(length);
    if (method == 0) {
        if (size - 4 < length) return fail(error, "stored block shorter than its announced size");
        std::copy(block + 4, block + 4 + length, result.begin());
    } else if (method == 1) {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) return fail(error, "zlib initialisation failed");
        zs.next_in = const_cast<Bytef*>(block + 4);
        zs.avail_in = static_cast<uInt>(size - 4);
        uint8_t spare = 0;
        zs.next_out = length ? result.data() : &spare;
        zs.avail_out = length;
        const int rc = inflate(&zs, Z_FINISH);
        const uLong produced = zs.total_out;
        inflateEnd(&zs);
        if (rc != Z_STREAM_END || produced != length) return fail(error, "damaged zlib body");
    } else {
        return fail(error, "unknown block method");
    }
    out.swap(result);
    return true;
}

}  // namespace titlekit
