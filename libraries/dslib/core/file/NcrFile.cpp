#include "dslib/core/file/NcrFile.h"

#include <cstring>
#include <new>

#include <zlib.h>

#include "FileDebug.h"

namespace dslib {

namespace {

// One open compressed file at a time unpacks into this buffer instead of allocating.
uint8_t sStaticCompressedBuffer[NcrFile::kSharedBufferSize];
bool sUsingStaticBuffer = false;

uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Deflate codes at best 258 bytes in 2 bits: no zlib body unpacks to more than 1032 bytes a byte.
constexpr uint64_t kMaxZlibRatio = 1032;

// Whether a body of `available` bytes can unpack to `length` bytes at all (stored bytes unpack to
// themselves). A damaged head announces up to 16 MB from a few bytes; it is turned away before that
// much memory is taken for it.
bool bodyCanHold(unsigned method, uint64_t available, uint32_t length) {
    return length <= (method == 0 ? available : available * kMaxZlibRatio);
}

}  // namespace

voidpf dsi_zmalloc(voidpf, uInt items, uInt size) {
    return new (std::nothrow) uint8_t[static_cast<size_t>(items) * size];
}

void dsi_zfree(voidpf, voidpf address) {
    if (address) delete[] static_cast<uint8_t*>(address);
}

NcrFile::NcrFile(File* carrier, int start, int compressedSize, unsigned length)
    : m_carrier(carrier),
      m_compressedSize(static_cast<uint32_t>(compressedSize)),
      m_start(static_cast<uint32_t>(start)),
      m_length(length) {
    if (m_carrier) {
        if (start == -1) m_start = static_cast<uint32_t>(m_carrier->getPosition());
        if (compressedSize == -1) m_compressedSize = m_carrier->getLength();
    }
    setFlag(FLAG_EXISTS, m_carrier != nullptr && m_carrier->exists());
}

NcrFile::NcrFile(File* carrier, uint32_t head, uint32_t start, uint32_t compressedSize, uint32_t length)
    : m_carrier(carrier), m_head(head), m_compressedSize(compressedSize), m_start(start), m_length(length) {
    setFlag(FLAG_EXISTS, m_carrier != nullptr && m_carrier->exists());
}

NcrFile::~NcrFile() {
    delete m_carrier;
    m_carrier = nullptr;
    if (isOpen()) close();
}

unsigned NcrFile::getTypeFlags() const {
    unsigned flags = TYPE_COMPRESSED;
    if (m_start != 0) flags |= TYPE_WINDOW;
    if (m_carrier) flags |= m_carrier->getTypeFlags();
    return flags;
}

uint8_t* NcrFile::acquireBuffer(uint32_t length) {
    if (length >= kSharedBufferSize || sUsingStaticBuffer) return new (std::nothrow) uint8_t[length ? length : 1];
    sUsingStaticBuffer = true;
    return sStaticCompressedBuffer;
}

void NcrFile::releaseBuffer(uint8_t* buffer) {
    if (buffer == sStaticCompressedBuffer) {
        sUsingStaticBuffer = false;
    } else {
        delete[] buffer;
    }
}

bool NcrFile::holdsSharedBuffer() const { return m_buffer == sStaticCompressedBuffer; }

bool NcrFile::unpack(unsigned method, uint64_t available, uint8_t* out, uint32_t length) {
    if (method == 0) {
        m_carrier->setPosition(static_cast<int>(m_start + 4), Start);
        return m_carrier->readRaw(out, length) == length;
    }
    const uint32_t body = static_cast<uint32_t>(available);
    uint8_t* input = new (std::nothrow) uint8_t[body ? body : 1];
    if (!input) return false;
    m_carrier->setPosition(static_cast<int>(m_start + 4), Start);
    bool ok = m_carrier->readRaw(input, body) == body;
    if (ok) {
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        stream.zalloc = dsi_zmalloc;
        stream.zfree = dsi_zfree;
        stream.opaque = Z_NULL;
        ok = inflateInit_(&stream, "1.2.3", static_cast<int>(sizeof stream)) == Z_OK;
        if (ok) {
            uint8_t spare = 0;
            stream.next_in = input;
            stream.avail_in = body;
            stream.next_out = length ? out : &spare;
            stream.avail_out = length;
            // Only a stream that ends and fills exactly the announced length counts: anything else
            // would hand out a buffer partly holding an earlier file's bytes.
            const int result = inflate(&stream, Z_NO_FLUSH);
            ok = result == Z_STREAM_END && stream.total_out == length;
            inflateEnd(&stream);
        }
    }
    delete[] input;
    if (!ok) DSLIB_FILE_DEBUG("FileMan: damaged zlib block (%u bytes announced)\n", length);
    return ok;
}

bool NcrFile::open(const char*) {
    if (!exists()) return isOpen();
    if (isOpen()) close();
    if (!m_carrier->open("")) return isOpen();

    // Every size below is checked against the carrier in 64 bits before anything is read or allocated.
    const uint64_t carrierLength = m_carrier->getLength();
    uint8_t headBytes[4];
    bool ok = m_compressedSize >= 4 && uint64_t(m_start) + 4 <= carrierLength;
    if (ok) {
        m_carrier->setPosition(static_cast<int>(m_start), Start);
        ok = m_carrier->readRaw(headBytes, 4) == 4;
    }
    if (!ok) {
        DSLIB_FILE_DEBUG("FileMan: compressed block at %u (%u bytes) does not fit its file of %llu bytes\n", m_start,
                         m_compressedSize, static_cast<unsigned long long>(carrierLength));
        m_carrier->close();
        return isOpen();
    }
    const uint32_t head = readU32(headBytes);
    const uint32_t length = head >> 8;
    const unsigned method = (head >> 4) & 0xF;
    // The body is what the block announces, held to what its carrier really has.
    uint64_t available = uint64_t(m_compressedSize) - 4;
    if (available > carrierLength - m_start - 4) available = carrierLength - m_start - 4;

    if (method > 1) {
        DSLIB_FILE_DEBUG("FileMan: compressed block of unknown method %u\n", method);
        m_carrier->close();
        return isOpen();
    }
    if (!bodyCanHold(method, available, length)) {
        DSLIB_FILE_DEBUG("FileMan: block of %llu bytes cannot unpack to the %u it announces\n",
                         static_cast<unsigned long long>(available), length);
        m_carrier->close();
        return isOpen();
    }
    uint8_t* buffer = acquireBuffer(length);
    ok = buffer != nullptr && unpack(method, available, buffer, length);
    m_carrier->close();
    if (!ok) {
        if (buffer) releaseBuffer(buffer);
        return isOpen();
    }
    m_head = head;
    m_length = length;
    m_position = 0;
    m_buffer = buffer;
    setFlag(FLAG_OPEN, true);
    return true;
}

void NcrFile::close() {
    if (m_buffer) releaseBuffer(m_buffer);
    m_buffer = nullptr;
    setFlag(FLAG_OPEN, false);
    m_length = 0;
    m_position = 0;
}

const uint8_t* NcrFile::getTempData() const { return m_buffer ? m_buffer + m_position : nullptr; }

unsigned NcrFile::readRaw(void* buffer, unsigned count) {
    if (!m_buffer) return 0;
    const uint32_t left = m_length - m_position;
    if (count > left) count = left;
    if (count) std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return count;
}

void NcrFile::setPosition(int offset, Origin origin) {
    m_position = clampedTarget(m_position, m_length, offset, origin);
}

File* NcrFile::clone() const {
    return new NcrFile(m_carrier ? m_carrier->clone() : nullptr, m_head, m_start, m_compressedSize, m_length);
}

}  // namespace dslib
