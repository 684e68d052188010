/*
 * Exposes a caller-owned memory block as a file. Reads and writes copy to and from the block at a
 * cursor and never pass its end, and the file neither copies nor frees the block.
 */
#include "dslib/core/file/RamFile.h"

#include <cstring>

namespace dslib {

// The block is the caller's; writes go into it as the file kind promises, so the constness of the
// registration is shed here.
RamFile::RamFile(const void* bytes, unsigned length)
    : m_first(static_cast<uint8_t*>(const_cast<void*>(bytes))),
      m_current(m_first),
      m_end(m_first ? m_first + length : m_first) {
    // A null block never exists, so open fails.
    setFlag(FLAG_EXISTS, m_first != nullptr);
}

bool RamFile::open(const char*) {
    if (!exists()) return false;
    setFlag(FLAG_OPEN, true);
    setFlag(FLAG_REGULAR, true);
    setFlag(FLAG_DIRECTORY, false);
    // Opening always rewinds to the block's start.
    m_current = m_first;
    return true;
}

void RamFile::close() {
    m_current = m_first;
    setFlag(FLAG_OPEN, false);
}

unsigned RamFile::readRaw(void* buffer, unsigned count) {
    const size_t left = static_cast<size_t>(m_end - m_current);
    // For example, asking for 32 bytes with 10 left copies 10 and leaves the cursor at the end.
    if (count > left) count = static_cast<unsigned>(left);
    if (count) std::memcpy(buffer, m_current, count);
    m_current += count;
    return count;
}

unsigned RamFile::writeRaw(const void* buffer, unsigned count) {
    const size_t left = static_cast<size_t>(m_end - m_current);
    if (count > left) count = static_cast<unsigned>(left);
    if (count) std::memcpy(m_current, buffer, count);
    m_current += count;
    return count;
}

void RamFile::setPosition(int offset, Origin origin) {
    // Positions come from the cursor's distance to the block's start and are clamped to the
    // block's size.
    m_current = m_first + clampedTarget(m_current - m_first, m_end - m_first, offset, origin);
}

// The clone shares the same block but has its own cursor, starting at the beginning.
File* RamFile::clone() const { return new RamFile(m_first, getLength()); }

}  // namespace dslib
