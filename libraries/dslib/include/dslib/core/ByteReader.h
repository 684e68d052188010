// A cursor over bytes of outside data (a file, a resource, a chunk of either): every read checks
// what is left, and a read past the end reads nothing and fails. Values are little-endian.
#pragma once

#include <cstdint>

namespace dslib {

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, uint32_t size) : m_bytes(bytes), m_size(size) {}

    bool has(uint32_t count) const { return uint64_t(m_pos) + count <= m_size; }
    bool u8(uint8_t& value)
    {
        if (!has(1)) return false;
        value = m_bytes[m_pos++];
        return true;
    }
    bool u16(uint16_t& value)
    {
        if (!has(2)) return false;
        value = static_cast<uint16_t>(m_bytes[m_pos] | m_bytes[m_pos + 1] << 8);
        m_pos += 2;
        return true;
    }
    // count bytes in place, or null when fewer are left.
    const uint8_t* take(uint32_t count)
    {
        if (!has(count)) return nullptr;
        const uint8_t* bytes = m_bytes + m_pos;
        m_pos += count;
        return bytes;
    }
    uint32_t position() const { return m_pos; }

private:
    const uint8_t* m_bytes;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

}  // namespace dslib
