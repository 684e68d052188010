/*
 * Gives byte-level read, write, compare-and-write, fill and CRC access to a window of the backup
 * memory, staging it one cluster at a time in m_buffer. Every public operation funnels into run,
 * which walks the request cluster by cluster. Each cluster is loaded once with load and written
 * back with writeBack only if m_dirty is set. moveOn and jumpTo change clusters, and the
 * destructor flushes the last dirty cluster. A running CRC (m_crc) takes in every byte passed
 * over; seek with an absolute or backward target and getCRC32 reset it.
 */
#include "dslib/save/BackupStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dslib/core/math/Math.h"
#include "dslib/save/Backup.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

bool aligned4(const void* p, unsigned n, unsigned inCluster)
{
    return (reinterpret_cast<uintptr_t>(p) % 4) == 0 && n % 4 == 0 && inCluster % 4 == 0;
}

}  // namespace

BackupStream::BackupStream(unsigned start, unsigned size)
    : m_start(start), m_end(0), m_size(size), m_positionInCluster(start % kClusterSize),
      m_cluster(static_cast<uint16_t>(start / kClusterSize))
{
    MATH_CRC32Init(&m_crc);
    // A size of 0, or a range running past Backup::kSize, is cut to "from start to the end of
    // memory". For example, start = kSize - 100 with size 200 gives m_size 100, and a start at or
    // beyond kSize gives 0.
    if (size == 0 || static_cast<uint64_t>(start) + size > Backup::kSize) {
        if (size != 0) {
            OSi_Printf("Card end is %u, totalsize is %u\n", start + size, Backup::kSize);
        }
        m_size = start < Backup::kSize ? Backup::kSize - start : 0;
    }
    m_end = m_start + m_size;
}

BackupStream::~BackupStream()
{
    writeBack();
}

// Loads only when the buffer is stale, so repeated calls within one cluster cost nothing.
void BackupStream::load()
{
    if (!m_loaded) {
        Backup::readAsync(static_cast<uint32_t>(m_cluster) * kClusterSize, m_buffer, kClusterSize);
        m_loaded = true;
    }
}

void BackupStream::writeBack()
{
    if (m_dirty) {
        Backup::writeAsync(static_cast<uint32_t>(m_cluster) * kClusterSize, m_buffer, kClusterSize);
        m_dirty = false;
    }
}

// Called when m_positionInCluster reaches kClusterSize, so the division below advances m_cluster
// by exactly one and the modulo brings the in-cluster position back to 0.
void BackupStream::moveOn()
{
    writeBack();
    m_cluster = static_cast<uint16_t>(m_cluster + m_positionInCluster / kClusterSize);
    m_positionInCluster %= kClusterSize;
    m_loaded = false;
    load();
}

// The cluster is reloaded only when it changes or was never loaded; a seek inside the current
// cluster keeps unsaved edits in the buffer.
void BackupStream::jumpTo(uint64_t backupOffset)
{
    const uint16_t cluster = static_cast<uint16_t>(backupOffset / kClusterSize);
    if (cluster != m_cluster || !m_loaded) {
        writeBack();
        m_cluster = cluster;
        m_loaded = false;
        load();
    }
    m_positionInCluster = static_cast<uint32_t>(backupOffset % kClusterSize);
}

// m_position is relative to m_start, while m_positionInCluster is the absolute offset within the
// cluster; both advance by the same piece each turn. A piece never crosses a cluster boundary.
void BackupStream::run(Op op, uint8_t* data, const uint8_t* source, uint8_t value, unsigned n)
{
    // Reads and writes stop at the stream's end rather than running into the next record.
    n = std::min(n, m_size - m_position);
    while (n > 0) {
        load();
        const uint32_t piece = std::min(n, kClusterSize - m_positionInCluster);
        uint8_t* at = m_buffer + m_positionInCluster;
        switch (op) {
        case Op::Read:
            std::memcpy(data, at, piece);
            data += piece;
            break;
        case Op::Write:
            std::memcpy(at, source, piece);
            source += piece;
            m_dirty = true;
            break;
        case Op::CompareAndWrite:
            // Once the cluster is dirty it will be written anyway, so the comparison is skipped
            // and the bytes are copied directly.
            if (m_dirty || std::memcmp(at, source, piece) != 0) {
                std::memcpy(at, source, piece);
                m_dirty = true;
            }
            source += piece;
            break;
        // Leading bytes that already hold the value are skipped, and the rest are set from the
        // first differing byte. A cluster that already holds the value throughout stays clean.
        case Op::Fill: {
            uint32_t first = 0;
            while (first < piece && at[first] == value) {
                ++first;
            }
            if (first < piece) {
                std::memset(at + first, value, piece - first);
                m_dirty = true;
            }
            break;
        }
        case Op::Crc:
            break;
        }
        // Runs after the operation, so the CRC covers what the buffer now holds, which for writes
        // is the new data.
        MATH_CRC32Update(Math::g_crc32Table, &m_crc, at, piece);
        m_positionInCluster += piece;
        m_position += piece;
        n -= piece;
        if (m_positionInCluster >= kClusterSize) {
            moveOn();
        }
    }
}

void BackupStream::read(void* data, unsigned n)
{
    // Only prints a hint when pointer, length and in-cluster position are all multiples of 4; the
    // work takes the same path either way.
    if (aligned4(data, n, m_positionInCluster) && n > 0) {
        OSi_Printf("BackupStream: can use readFast\n");
    }
    run(Op::Read, static_cast<uint8_t*>(data), nullptr, 0, n);
}

void BackupStream::write(const void* data, unsigned n)
{
    if (aligned4(data, n, m_positionInCluster) && n > 0) {
        OSi_Printf("BackupStream: can use writeFast\n");
    }
    run(Op::Write, nullptr, static_cast<const uint8_t*>(data), 0, n);
}

void BackupStream::compareAndWrite(const void* data, unsigned n)
{
    if (aligned4(data, n, m_positionInCluster) && n > 0) {
        OSi_Printf("BackupStream: can use compareAndWriteFast\n");
    }
    run(Op::CompareAndWrite, nullptr, static_cast<const uint8_t*>(data), 0, n);
}

void BackupStream::readFast(void* data, unsigned n)
{
    run(Op::Read, static_cast<uint8_t*>(data), nullptr, 0, n);
}

void BackupStream::writeFast(const void* data, unsigned n)
{
    run(Op::Write, nullptr, static_cast<const uint8_t*>(data), 0, n);
}

void BackupStream::compareAndWriteFast(const void* data, unsigned n)
{
    run(Op::CompareAndWrite, nullptr, static_cast<const uint8_t*>(data), 0, n);
}

void BackupStream::fill(unsigned value, unsigned n)
{
    run(Op::Fill, nullptr, nullptr, static_cast<uint8_t>(value), n);
}

void BackupStream::padFast(unsigned word)
{
    // Word by word from the position to the end; only words that differ make the cluster dirty.
    uint8_t bytes[4];
    // Low byte first: 0x11223344 gives 44 33 22 11.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    }
    while (m_position + 4 <= m_size) {
        run(Op::CompareAndWrite, nullptr, bytes, 0, 4);
    }
    if (m_position < m_size) {
        // A tail shorter than a word gets the word's first bytes, e.g. 2 bytes left receive 44 33.
        run(Op::CompareAndWrite, nullptr, bytes, 0, m_size - m_position);
    }
}

void BackupStream::crc(unsigned n)
{
    run(Op::Crc, nullptr, nullptr, 0, n);
}

// Origin 0 counts from the stream start, 2 from its end and 1 from the current position; any other
// origin returns the position unchanged. With m_size 100, origin 2 and offset -10 give 90, and
// origin 0 with offset 150 is clamped to 100.
unsigned BackupStream::seek(int offset, unsigned origin)
{
    int64_t target;
    if (origin == 0) {
        target = offset;
    } else if (origin == 2) {
        target = static_cast<int64_t>(m_size) + offset;
    } else if (origin == 1) {
        // A forward relative seek reads through the skipped bytes with crc, so the running CRC
        // keeps going and is not reset.
        if (offset > 0) {
            crc(static_cast<unsigned>(offset));
            return m_position;
        }
        target = static_cast<int64_t>(m_position) + offset;
    } else {
        return m_position;
    }
    // A seek stays within the stream.
    target = std::max<int64_t>(0, std::min<int64_t>(target, m_size));
    m_position = static_cast<uint32_t>(target);
    jumpTo(static_cast<uint64_t>(m_start) + m_position);
    MATH_CRC32Init(&m_crc);
    return m_position;
}

// Hashes from the last CRC reset to the end of the stream, then seeks back to the saved position.
// That seek also resets the running CRC.
unsigned BackupStream::getCRC32()
{
    const uint32_t position = m_position;
    crc(m_size - m_position);
    const uint32_t result = MATH_CRC32GetHash(&m_crc);
    seek(static_cast<int>(position), 0);
    return result;
}

void BackupStreamRead::serialize(std::string& text, unsigned width)
{
    std::vector<char> field(width, '\0');
    read(field.data(), width);
    // The string ends at the first zero byte, or takes all width bytes if there is none.
    text.assign(field.begin(), std::find(field.begin(), field.end(), '\0'));
}

void BackupStreamWrite::serialize(std::string& text, unsigned width)
{
    // Longer text is cut to width with no terminator. Shorter text is zero-padded: "abc" in width
    // 8 writes 3 bytes and 5 zeros.
    if (text.size() > width) {
        compareAndWrite(text.data(), width);
        return;
    }
    compareAndWrite(text.data(), static_cast<unsigned>(text.size()));
    fill(0, width - static_cast<unsigned>(text.size()));
}

}  // namespace dslib
