// Bounds-checked view of a relocatable blob: a header with a magic number and a list of relocations in
// front of a data image whose pointer fields hold 32-bit offsets from the image's start. The offsets
// stay as they are in the data; the view resolves base + offset on access, so the image reads the same
// on 32- and 64-bit hosts and no address is ever written into it. A block that is no blob is viewed
// whole, without relocations.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dslib {

class BlobView {
public:
    static constexpr uint32_t kMagic = 0x0001B10Bu;
    // Set in the magic of a blob that was fixed up in memory; offsets are never rewritten here.
    static constexpr uint32_t kFixedUpBit = 0x80000000u;
    static constexpr uint32_t kHeaderSize = 8;

    enum Status {
        RAW,   // not a blob: too short, another magic, or a data offset at or past the end
        BLOB,  // a blob whose relocations all lie inside its data image
        BAD,   // a blob header whose relocation table or relocations leave the data
    };

    BlobView() = default;

    // Reads the header and checks every relocation against the data image. On BAD the view is empty.
    Status open(const uint8_t* block, uint32_t size);

    bool isBlob() const { return m_data != m_block; }
    const uint8_t* block() const { return m_block; }
    const uint8_t* data() const { return m_data; }
    uint32_t size() const { return m_size; }
    // Where the data image starts within the block.
    uint32_t dataOffset() const { return static_cast<uint32_t>(m_data - m_block); }

    uint32_t relocationCount() const { return m_relocationCount; }
    // Offset, within the data image, of the i-th relocated 32-bit field (low two bits cleared).
    uint32_t relocation(uint32_t index) const;

    // Whether [offset, offset + length) lies inside the data image (worked out in 64 bits).
    bool contains(uint32_t offset, uint32_t length) const {
        return uint64_t(offset) + length <= m_size;
    }
    // The bytes at offset when length of them lie inside the data image; null otherwise.
    const uint8_t* at(uint32_t offset, uint32_t length) const {
        return contains(offset, length) ? m_data + offset : nullptr;
    }
    bool readU32(uint32_t offset, uint32_t& value) const;
    // A plain value copied out of the data image (no alignment needed); false when outside.
    template <class T>
    bool read(uint32_t offset, T& value) const {
        static_assert(std::is_trivially_copyable<T>::value, "blob values are plain bytes");
        const uint8_t* bytes = at(offset, sizeof(T));
        if (bytes == nullptr) return false;
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }
    // Follows the offset stored in the 32-bit field at fieldOffset: its target when length bytes lie
    // there inside the data image, null otherwise.
    const uint8_t* resolve(uint32_t fieldOffset, uint32_t length) const;
    // The target's offset within the data image, or false when the field or its target is outside.
    bool resolveOffset(uint32_t fieldOffset, uint32_t length, uint32_t& target) const;

private:
    const uint8_t* m_block = nullptr;
    const uint8_t* m_data = nullptr;
    const uint8_t* m_relocations = nullptr;
    uint32_t m_size = 0;
    uint32_t m_relocationCount = 0;
};

}  // namespace dslib
