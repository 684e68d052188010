/*
 * Reads a block that may be a relocatable blob: a little-endian header with a magic and a data
 * offset, then 4-byte relocation offsets, then the data. open sorts the block into RAW (plain
 * bytes), BLOB, or BAD when the header or any relocation falls outside its bounds. The accessors
 * then read only within the data region.
 */
#include "dslib/resource/BlobView.h"

namespace dslib {

namespace {

uint32_t readLE32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

BlobView::Status BlobView::open(const uint8_t* block, uint32_t size)
{
    *this = BlobView();
    if (block == nullptr) {
        return RAW;
    }
    m_block = block;
    m_data = block;
    m_size = size;
    // The magic is compared with the fixed-up bit masked out, and the data offset must lie inside
    // the block.
    if (size < kHeaderSize || (readLE32(block) & ~kFixedUpBit) != kMagic || readLE32(block + 4) >= size) {
        return RAW;
    }
    // The low two bits are cleared, so the data starts 4-aligned.
    const uint32_t dataOffset = readLE32(block + 4) & ~3u;
    // A data offset inside the header would make the header part of the image and its magic a
    // relocation; such a blob is refused rather than read.
    if (dataOffset < kHeaderSize) {
        *this = BlobView();
        return BAD;
    }
    const uint32_t dataSize = size - dataOffset;
    // The words between the header and the data are relocations: a data offset 16 bytes past the
    // header gives 4.
    const uint32_t count = (dataOffset - kHeaderSize) / 4;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t field = readLE32(block + kHeaderSize + 4 * i) & ~3u;
        // Computed in 64 bits so a field near UINT32_MAX cannot wrap; every relocated word must
        // fit whole inside the data.
        if (uint64_t(field) + 4 > dataSize) {
            *this = BlobView();
            return BAD;
        }
    }
    m_data = block + dataOffset;
    m_size = dataSize;
    m_relocations = block + kHeaderSize;
    m_relocationCount = count;
    return BLOB;
}

uint32_t BlobView::relocation(uint32_t index) const
{
    if (index >= m_relocationCount) {
        // An index past the list gives 0, not an error.
        return 0;
    }
    return readLE32(m_relocations + 4 * index) & ~3u;
}

bool BlobView::readU32(uint32_t offset, uint32_t& value) const
{
    const uint8_t* bytes = at(offset, 4);
    if (bytes == nullptr) {
        return false;
    }
    value = readLE32(bytes);
    return true;
}

bool BlobView::resolveOffset(uint32_t fieldOffset, uint32_t length, uint32_t& target) const
{
    uint32_t offset = 0;
    // Both the field and the span it names must pass the view's bounds checks; otherwise target is
    // left untouched.
    if (!readU32(fieldOffset, offset) || !contains(offset, length)) {
        return false;
    }
    target = offset;
    return true;
}

const uint8_t* BlobView::resolve(uint32_t fieldOffset, uint32_t length) const
{
    uint32_t target = 0;
    return resolveOffset(fieldOffset, length, target) ? m_data + target : nullptr;
}

}  // namespace dslib
