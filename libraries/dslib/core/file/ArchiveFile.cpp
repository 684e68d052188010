/*
 * Presents the range from `start`, `length` bytes long, of a carrier file as a file of its own.
 * Positions are offsets into the range, reads and writes stop at its end, and seeks are clamped
 * into it. The window owns its carrier and deletes it, and `clone` clones the carrier too.
 */
#include "dslib/core/file/ArchiveFile.h"

#include "FileDebug.h"

namespace dslib {

ArchiveFile::ArchiveFile(File* carrier, uint32_t start, uint32_t length)
    : m_carrier(carrier), m_start(start), m_length(length) {
    // Existence follows the carrier, so a null carrier gives a window that never opens.
    setFlag(FLAG_EXISTS, m_carrier != nullptr && m_carrier->exists());
}

ArchiveFile::~ArchiveFile() { delete m_carrier; }

unsigned ArchiveFile::getTypeFlags() const { return (m_carrier ? m_carrier->getTypeFlags() : 0) | TYPE_WINDOW; }

bool ArchiveFile::open(const char* name) {
    // When the carrier fails to open, the window's earlier open state is returned unchanged.
    if (!exists() || !m_carrier->open(name)) return isOpen();
    // A window reaching past its carrier's end would read whatever follows it.
    if (uint64_t(m_start) + m_length > m_carrier->getLength()) {
        DSLIB_FILE_DEBUG("FileMan: window %u+%u lies outside its file of %u bytes\n", m_start, m_length,
                         m_carrier->getLength());
        m_carrier->close();
        return isOpen();
    }
    // Moving the carrier to `start` makes the window's position 0, so the first read returns the
    // range's first byte.
    m_carrier->setPosition(static_cast<int>(m_start), Start);
    setFlag(FLAG_OPEN, m_carrier->isOpen());
    setFlag(FLAG_REGULAR, m_carrier->isRegularFile());
    setFlag(FLAG_DIRECTORY, m_carrier->isDirectory());
    return isOpen();
}

void ArchiveFile::close() {
    if (m_carrier) m_carrier->close();
    setFlag(FLAG_OPEN, false);
}

const uint8_t* ArchiveFile::getData() const {
    return (m_carrier && m_carrier->isOpen()) ? m_carrier->getData() : nullptr;
}

unsigned ArchiveFile::remaining() const {
    // For example, a length of 100 at position 90 leaves 10.
    const int64_t left = int64_t(m_length) - getPosition();
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

unsigned ArchiveFile::readRaw(void* buffer, unsigned count) {
    if (!isOpen()) return 0;
    const unsigned left = remaining();
    // A request for 50 with 10 left reads only 10, so reads never reach past the range.
    return m_carrier->readRaw(buffer, count < left ? count : left);
}

unsigned ArchiveFile::writeRaw(const void* buffer, unsigned count) {
    if (!isOpen()) return 0;
    const unsigned left = remaining();
    return m_carrier->writeRaw(buffer, count < left ? count : left);
}

int ArchiveFile::getPosition() const {
    return m_carrier ? static_cast<int>(int64_t(m_carrier->getPosition()) - m_start) : 0;
}

void ArchiveFile::setPosition(int offset, Origin origin) {
    if (!m_carrier) return;
    // The target is clamped to 0..length in window terms, then shifted by `start` into carrier
    // terms.
    const unsigned target = clampedTarget(getPosition(), m_length, offset, origin);
    m_carrier->setPosition(static_cast<int>(m_start + target), Start);
}

File* ArchiveFile::clone() const {
    return new ArchiveFile(m_carrier ? m_carrier->clone() : nullptr, m_start, m_length);
}

}  // namespace dslib
