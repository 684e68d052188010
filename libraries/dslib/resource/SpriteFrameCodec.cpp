/*
 * Reads sprite records and blocks from a resource table file and unpacks them. Each block starts
 * with a 32-bit head word: the size after unpacking is in the upper 24 bits, and a non-zero top
 * nibble of the first byte marks a zlib stream. decodeFrame turns a frame block into a zero-padded
 * texture sized to powers of two, and it reports the frame's geometry in 20.12 fixed point. Every
 * failing check prints its reason and returns false or null, leaving no buffer behind.
 */
#include "dslib/resource/SpriteFrameCodec.h"

#include <cstring>
#include <new>

#include <zlib.h>

#include "dslib/core/file/File.h"
#include "sdk/os.h"

namespace dslib {

// Allocators that Inflater gives to zlib for its internal state.
voidpf dsi_zmalloc(voidpf, uInt items, uInt size);
void dsi_zfree(voidpf, voidpf address);

namespace sprite_codec {

namespace {

uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

const uint32_t kBitsPerPixel[8] = {0, 16, 16, 32, 2, 2, 4, 4};

// Inflates exactly `size` bytes; false on any zlib error or a short stream.
bool inflateExactly(z_stream& zs, uint8_t* out, uint32_t size)
{
    zs.next_out = out;
    zs.avail_out = size;
    while (zs.avail_out != 0) {
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        // A stream that ends early breaks out of the loop, and the check below then fails it.
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) return false;
    }
    return zs.avail_out == 0;
}

// One zlib stream over a whole block. Successive read calls continue where the last one stopped,
// so decodeFrame reads the head and then the pixels from the same stream.
class Inflater {
public:
    Inflater(const uint8_t* in, uint32_t size)
    {
        std::memset(&m_zs, 0, sizeof m_zs);
        m_zs.zalloc = dsi_zmalloc;
        m_zs.zfree = dsi_zfree;
        m_zs.next_in = const_cast<Bytef*>(in);
        m_zs.avail_in = size;
        // m_ok is set only when initialisation succeeds, so read fails and the destructor skips
        // inflateEnd when it does not.
        m_ok = inflateInit_(&m_zs, "1.2.3", static_cast<int>(sizeof m_zs)) == Z_OK;
    }
    ~Inflater()
    {
        if (m_ok) inflateEnd(&m_zs);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool read(uint8_t* out, uint32_t size) { return m_ok && inflateExactly(m_zs, out, size); }

private:
    z_stream m_zs;
    bool m_ok = false;
};

bool fail(const char* why)
{
    OSi_Printf("Sprite: %s\n", why);
    return false;
}

uint8_t* failNull(const char* why)
{
    fail(why);
    return nullptr;
}

}  // namespace

// Smallest power of two that is at least n, and never below 8: n = 0 gives 8, and n = 20 gives 32.
uint32_t textureSide(uint32_t n)
{
    uint32_t side = 8;
    while (side < n) side <<= 1;
    return side;
}

uint8_t* decodeFrame(const uint8_t* block, uint32_t blockSize, uint32_t format, FrameGeometry& geometry)
{
    if (block == nullptr || blockSize < 4 || format > 7) return failNull("frame block too short");
    const uint32_t headWord = get32(block);
    const uint32_t unpacked = headWord >> 8;
    const bool zlib = (block[0] >> 4) != 0;
    const uint8_t* body = block + 4;
    const uint32_t bodySize = blockSize - 4;
    // The unpacked size covers the frame head plus the pixel bytes; anything shorter cannot hold
    // the head.
    if (unpacked < kFrameHeadSize) return failNull("frame shorter than its head");
    if (!zlib && bodySize < unpacked) return failNull("stored frame shorter than announced");

    Inflater inflater(body, bodySize);
    uint8_t head[kFrameHeadSize];
    if (zlib) {
        if (!inflater.read(head, kFrameHeadSize)) return failNull("damaged frame stream");
    } else {
        std::memcpy(head, body, kFrameHeadSize);
    }
    // The low 14 bits hold the width and the top 2 bits a trim amount; height works the same way.
    const uint32_t w = get16(head + 2) & 0x3FFF, tw = get16(head + 2) >> 14;
    const uint32_t h = get16(head + 4) & 0x3FFF, th = get16(head + 4) >> 14;
    const int32_t x = static_cast<int16_t>(get16(head + 6)), y = static_cast<int16_t>(get16(head + 8));
    const uint32_t texW = textureSide(w), texH = textureSide(h);
    const uint32_t bits = kBitsPerPixel[format];
    // Example: format 1 at 16 bits per pixel, with w = 20 and h = 10, gives texW 32 and texH 16.
    // That makes texBytes 1024, rowBytes 40 and need 400.
    const uint64_t texBytes = uint64_t(texW) * texH * bits / 8;
    const uint64_t pixelBytes = unpacked - kFrameHeadSize;
    const bool packedRows = format >= 1 && format <= 3;
    const uint64_t rowBytes = uint64_t(w) * bits / 8;
    // Format 0 needs no pixels. Formats above 3 must fill the whole texture.
    const uint64_t need = packedRows ? rowBytes * h : (format == 0 ? 0 : texBytes);
    // An unpacked size beyond the texture, or too short for its rows, is damage.
    if (pixelBytes > texBytes) return failNull("frame larger than its texture");
    if (pixelBytes < need) return failNull("frame pixels shorter than its size");

    // The trailing () zero-fills the buffer, so a stored frame's padding is already 0.
    uint8_t* texture = new (std::nothrow) uint8_t[texBytes ? texBytes : 1]();
    if (texture == nullptr) return nullptr;
    const uint8_t* src = body + kFrameHeadSize;
    if (packedRows) {
        // Rows arrive packed at the stored width; each moves to the texture's stride (last row first
        // when unpacking in place), so odd widths come out right and the padding stays 0.
        if (zlib && !inflater.read(texture, static_cast<uint32_t>(need))) {
            delete[] texture;
            return failNull("damaged frame stream");
        }
        const uint64_t stride = uint64_t(texW) * bits / 8;
        // Moving rows from the last one down keeps in-place unpacking from overwriting packed rows
        // not yet moved. Row 0 is already where it belongs.
        for (uint32_t r = h; r-- > 0;) {
            uint8_t* dst = texture + r * stride;
            if (zlib) {
                if (r != 0) std::memmove(dst, texture + r * rowBytes, rowBytes);
                std::memset(dst + rowBytes, 0, stride - rowBytes);
            } else {
                std::memcpy(dst, src + r * rowBytes, rowBytes);
            }
        }
        if (zlib) {
            // The packed tail beyond the last moved row is stale: clear everything past the rows.
            std::memset(texture + uint64_t(h) * stride, 0, texBytes - uint64_t(h) * stride);
        }
    } else if (format != 0) {
        if (zlib && !inflater.read(texture, static_cast<uint32_t>(texBytes))) {
            delete[] texture;
            return failNull("damaged frame stream");
        }
        if (!zlib) std::memcpy(texture, src, texBytes);
    }
    // The trim is capped at the dimension: w = 20 and tw = 1 give a drawn width of 19 << 12.
    geometry.drawnSize[0] = int32_t((w - (tw < w ? tw : w)) << 12);
    geometry.drawnSize[1] = int32_t((h - (th < h ? th : h)) << 12);
    geometry.drawnSize[2] = 0;
    geometry.dataSize[0] = int32_t(texW << 12);
    geometry.dataSize[1] = int32_t(texH << 12);
    geometry.dataSize[2] = 0;
    // The signed head offsets become 20.12 fixed point.
    geometry.offset[0] = x * 4096;
    geometry.offset[1] = y * 4096;
    geometry.offset[2] = 0;
    return texture;
}

bool unpackBlock(const uint8_t* block, uint32_t blockSize, uint32_t maxUnpacked, std::vector<uint8_t>& out)
{
    if (block == nullptr || blockSize < 4) return fail("block too short");
    const uint32_t unpacked = get32(block) >> 8;
    // Sizes above the caller's limit fail before any allocation.
    if (unpacked > maxUnpacked) return fail("block larger than allowed");
    std::vector<uint8_t> bytes(unpacked);
    if ((block[0] >> 4) == 0) {
        if (blockSize - 4 < unpacked) return fail("stored block shorter than announced");
        if (unpacked) std::memcpy(bytes.data(), block + 4, unpacked);
    } else {
        Inflater inflater(block + 4, blockSize - 4);
        if (unpacked && !inflater.read(bytes.data(), unpacked)) return fail("damaged block stream");
    }
    // `out` changes only on success; on failure it keeps its old contents.
    out.swap(bytes);
    return true;
}

bool readRecord(File& file, uint32_t offset, Record& record)
{
    // The record is reset first, but a failure at the block table leaves the sub-records already
    // read in it.
    record = Record();
    const uint64_t length = file.getLength();
    // Offsets above 0x7FFFFFFF are refused because setPosition takes an int.
    if (uint64_t(offset) + 12 > length || offset > 0x7FFFFFFFu) return fail("record beyond the file");
    file.setPosition(static_cast<int>(offset), File::Start);
    uint8_t head[12];
    if (file.readRaw(head, 12) != 12) return fail("record head unreadable");
    // The count at bytes 10 and 11 of the 12-byte head gives p sub-record offsets of 4 bytes each.
    // They are followed by a 16-bit block count k and k block offsets.
    const uint32_t p = get16(head + 10);
    if (uint64_t(offset) + 12 + 4ull * p + 2 > length) return fail("sub-record table beyond the file");
    std::vector<uint8_t> table(4u * p + 2);
    if (file.readRaw(table.data(), static_cast<unsigned>(table.size())) != table.size()) return fail("record unreadable");
    for (uint32_t i = 0; i < p; ++i) record.subRecords.push_back(get32(&table[4 * i]));
    const uint32_t k = get16(&table[4 * p]);
    // Offset + 14 covers the head and the 2-byte block count, as the bounds check for the
    // sub-record table does.
    if (uint64_t(offset) + 14 + 4ull * p + 4ull * k > length) return fail("block table beyond the file");
    table.resize(4u * k);
    if (k && file.readRaw(table.data(), 4u * k) != 4u * k) return fail("block table unreadable");
    for (uint32_t i = 0; i < k; ++i) record.blocks.push_back(get32(&table[4 * i]));
    return true;
}

bool readBlockHead(File& file, uint32_t offset, uint32_t& size, uint32_t& dataOffset)
{
    const uint64_t length = file.getLength();
    if (uint64_t(offset) + kBlockHeadSize > length || offset > 0x7FFFFFFFu) return fail("block beyond the file");
    file.setPosition(static_cast<int>(offset), File::Start);
    uint8_t head[kBlockHeadSize];
    if (file.readRaw(head, kBlockHeadSize) != kBlockHeadSize) return fail("block head unreadable");
    // The 32-bit data size sits at byte 2 of the block head.
    size = get32(head + 2);
    if (uint64_t(offset) + kBlockHeadSize + size > length) return fail("block beyond the file");
    // The file is left at the block's data, and readBlock and readFrameBlock read from that
    // position.
    dataOffset = offset + kBlockHeadSize;
    return true;
}

bool readBlock(File& file, uint32_t offset, std::vector<uint8_t>& bytes, uint32_t& dataOffset)
{
    uint32_t size = 0;
    uint32_t at = 0;
    if (!readBlockHead(file, offset, size, at)) return false;
    std::vector<uint8_t> data(size);
    if (size && file.readRaw(data.data(), size) != size) return fail("block unreadable");
    bytes.swap(data);
    dataOffset = at;
    return true;
}

bool readTableBlock(File& file, uint32_t offset, std::vector<uint8_t>& unpacked)
{
    std::vector<uint8_t> block;
    uint32_t at = 0;
    // The block size is checked against the file, then the unpacked size against kMaxTableBlock.
    return readBlock(file, offset, block, at) &&
           unpackBlock(block.data(), static_cast<uint32_t>(block.size()), kMaxTableBlock, unpacked);
}

uint16_t displayTime(const std::vector<uint8_t>& times, uint32_t i)
{
    // Each entry is 16 bits, and the display time is the value shifted right by 4. Bytes 0x40 0x01
    // give 0x0140 >> 4 = 20. An index past the table gives 0.
    return uint64_t(i) * 2 + 2 <= times.size() ? static_cast<uint16_t>(get16(&times[2 * i]) >> 4) : 0;
}

}  // namespace sprite_codec
}  // namespace dslib
