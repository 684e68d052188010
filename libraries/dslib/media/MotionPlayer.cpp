/*
 * Steps through a clip of variable-length records that setClipData points at, advancing at a
 * fixed-point frame rate and handing the payload of each event record to a callback. MotionTexture
 * only drops its resource and clears its frame words.
 */
#include "dslib/media/MotionPlayer.h"

namespace dslib {

MotionTexture::~MotionTexture()
{
    deinit();
}

void MotionTexture::deinit()
{
    if (m_resource) {
        m_resource.reset();
        m_frameWords[0] = m_frameWords[1] = 0;
    }
}

MotionPlayer::~MotionPlayer()
{
    deinit();
    m_clip.reset();
}

void MotionPlayer::deinit()
{
    delete[] m_textures;
    m_textures = nullptr;
    m_header = nullptr;
    m_size = 0;
}

void MotionPlayer::setClipData(const uint8_t* header, uint32_t size, uint32_t firstRecord)
{
    m_header = header;
    // A null header also gives size 0, and the read position, next record and first record all
    // start at firstRecord.
    m_size = header != nullptr ? size : 0;
    m_first = m_next = m_current = firstRecord;
    m_frameCounter = 0;
    m_accumulator = 0;
}

uint16_t MotionPlayer::frameCount() const
{
    // A header too short to hold its frame count holds no frames.
    return m_size >= 4 ? uint16_t(m_header[2] | m_header[3] << 8) : 0;
}

void MotionPlayer::rewind()
{
    m_frameCounter = 0;
    m_current = m_first;
}

void MotionPlayer::update()
{
    if (m_header == nullptr) return;
    // Adds kOne per call and moves one frame when the total reaches m_frameStep, keeping the
    // remainder. A step of 2 * kOne therefore advances every second call.
    m_accumulator += kOne;
    if (m_accumulator < m_frameStep) return;
    ++m_frameCounter;
    m_accumulator -= m_frameStep;
    if (m_frameCounter < frameCount()) {
        m_current = m_next;
    } else if (m_loop) {
        rewind();
    }
    // A record is read only where it lies whole inside the clip.
    if (m_current > m_size || m_size - m_current < kRecordHeaderSize) return;
    const uint8_t* record = m_header + m_current;
    // Record layout: byte 0 is the type, bytes 2 and 3 hold a little-endian payload length, and
    // the payload follows the record header.
    const uint32_t length = uint32_t(record[2] | record[3] << 8);
    // Only an event record whose payload fits in the clip is delivered and skipped past. Any other
    // record halts reading at that position.
    if (record[0] != kEventRecord || m_size - m_current - kRecordHeaderSize < length) return;
    if (m_eventCallback != nullptr) m_eventCallback(record + kRecordHeaderSize);
    m_current += kRecordHeaderSize + length;
}

}  // namespace dslib
