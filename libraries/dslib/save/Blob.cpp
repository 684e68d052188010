/*
 * Provides a growable byte buffer (Blob) and a reader (ReadBlob) that walks either its own copy of
 * the data or a borrowed pointer. Blob keeps m_used bytes of content inside m_capacity. Unused
 * space holds kFillByte, and the buffer grows in steps of m_growth, or not at all when that is 0.
 * ReadBlob never reads past m_length: short reads are zero-filled, and skips or alignment stop at
 * the end.
 */
#include "dslib/save/Blob.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace blob {

// At least one byte is allocated, so m_pData is never null, even with capacity 0.
Blob::Blob(unsigned capacity, unsigned growth) : m_pData(new uint8_t[capacity > 0 ? capacity : 1]), m_capacity(capacity), m_growth(growth)
{
    std::memset(m_pData, kFillByte, capacity);
}

// Only the used bytes are copied; the rest keeps kFillByte from the delegated constructor.
Blob::Blob(const Blob& other) : Blob(other.m_capacity, other.m_growth)
{
    std::memcpy(m_pData, other.m_pData, other.m_used);
    m_used = other.m_used;
}

// Copy-and-swap: if the copy throws, *this is left untouched, and the old buffer is freed with the
// temporary.
Blob& Blob::operator=(const Blob& other)
{
    Blob copy(other);
    swap(copy);
    return *this;
}

Blob::~Blob()
{
    delete[] m_pData;
}

void Blob::writeTo(std::ostream& out) const
{
    out.write(reinterpret_cast<const char*>(m_pData), m_used);
}

void Blob::swap(Blob& other)
{
    std::swap(m_pData, other.m_pData);
    std::swap(m_used, other.m_used);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_growth, other.m_growth);
}

bool Blob::growIfNeeded(unsigned n)
{
    const uint64_t needed = static_cast<uint64_t>(m_used) + n;
    if (needed <= m_capacity) {
        return true;
    }
    // A blob that cannot grow keeps what it has and refuses the bytes instead of writing past its end.
    if (m_growth == 0) {
        return false;
    }
    uint64_t capacity = m_capacity;
    // Capacity grows in whole steps: with capacity 16, growth 8, used 14 and n 10, needed is 24,
    // and capacity becomes 24.
    while (capacity < needed) {
        capacity += m_growth;
    }
    // A size past 32 bits would not fit m_capacity, so the bytes are refused.
    if (capacity > 0xFFFFFFFFu) {
        return false;
    }
    uint8_t* bigger = new uint8_t[capacity];
    std::memcpy(bigger, m_pData, m_used);
    std::memset(bigger + m_used, kFillByte, capacity - m_used);
    delete[] m_pData;
    m_pData = bigger;
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

void Blob::add(const void* data, unsigned n)
{
    // Either all n bytes are added or none; a refused add leaves m_used unchanged.
    if (n == 0 || !growIfNeeded(n)) {
        return;
    }
    std::memcpy(m_pData + m_used, data, n);
    m_used += n;
}

void Blob::fill(unsigned n, unsigned char byte)
{
    if (n == 0 || !growIfNeeded(n)) {
        return;
    }
    std::memset(m_pData + m_used, byte, n);
    m_used += n;
}

void Blob::align(unsigned a, unsigned char byte)
{
    // Pads up to the next multiple: with used 5 and a 4, 3 bytes are added.
    if (a != 0 && m_used % a != 0) {
        fill(a - m_used % a, byte);
    }
}

void Blob::clear()
{
    // Restores the fill byte over the old content and keeps the capacity.
    std::memset(m_pData, kFillByte, m_used);
    m_used = 0;
}

// Starts over its own empty blob, so later reads yield zeros until data is set.
ReadBlob::ReadBlob(unsigned capacity, unsigned growth) : IOBlobWrapper(capacity, growth)
{
    setData(m_blob.data(), m_blob.size());
    m_ownCopy = true;
}

ReadBlob::ReadBlob(unsigned char* data, unsigned length, unsigned capacity, unsigned growth, bool copy)
    : IOBlobWrapper(capacity, growth)
{
    if (copy) {
        copyData(data, length);
    } else {
        setData(data, length);
    }
}

// The assignment repoints m_pData at this object's own blob when it owns a copy.
ReadBlob::ReadBlob(const ReadBlob& other) : IOBlobWrapper(other)
{
    *this = other;
}

ReadBlob& ReadBlob::operator=(const ReadBlob& other)
{
    m_blob = other.m_blob;
    m_length = other.m_length;
    m_position = other.m_position;
    m_ownCopy = other.m_ownCopy;
    // A reader of its own copy reads the new copy, not the other reader's bytes.
    m_pData = m_ownCopy ? m_blob.data() : other.m_pData;
    return *this;
}

void ReadBlob::copyData(const unsigned char* data, unsigned length)
{
    m_blob.clear();
    m_blob.add(data, length);
    m_pData = m_blob.data();
    m_length = m_blob.size();
    m_position = 0;
    m_ownCopy = true;
}

void ReadBlob::setData(const unsigned char* data, unsigned length)
{
    m_blob.clear();
    m_pData = data;
    m_length = length;
    m_position = 0;
    m_ownCopy = false;
}

// Copies what remains and zero-fills the rest, advancing only by the bytes actually read. With
// length 10, position 8 and n 4, it copies 2 bytes, zeroes 2, and leaves position at 10.
void ReadBlob::rw(void* data, unsigned n)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    const uint32_t available = m_position < m_length ? m_length - m_position : 0;
    const uint32_t take = std::min(n, available);
    if (take > 0) {
        std::memcpy(out, m_pData + m_position, take);
    }
    if (take < n) {
        std::memset(out + take, 0, n - take);
    }
    m_position += take;
}

void ReadBlob::rw(const Fill& fill)
{
    // Skips count bytes without copying, stopping at m_length.
    m_position = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(m_position) + fill.count, m_length));
}

void ReadBlob::rw(const Align& align)
{
    if (align.alignment != 0 && m_position % align.alignment != 0) {
        // Rounds up to the next multiple, capped at m_length: position 5 with alignment 4 gives 8.
        const uint64_t next = (static_cast<uint64_t>(m_position) / align.alignment + 1) * align.alignment;
        m_position = static_cast<uint32_t>(std::min<uint64_t>(next, m_length));
    }
}

}  // namespace blob
