/*
 * Streams a range of backup memory strictly forward in 1024-byte pages, with a reader and a writer
 * sharing a static table of per-page CRCs. The reader loads each page synchronously and, on
 * leaving it, records the CRC of the bytes it consumed under the page index. The writer fills a
 * page, and on closing it, queues the page for writing only if its CRC differs from the recorded
 * one. update then writes queued pages one per call asynchronously, and flush repeats it until
 * none remain. Both sides keep a running CRC of serialized and filled bytes, which forward does
 * not feed.
 */
#include "dslib/save/BufferedForwardBackupStream.h"

#include <algorithm>
#include <cstring>

#include "dslib/core/math/Math.h"
#include "dslib/save/Backup.h"
#include "sdk/sdk.h"

namespace dslib {

namespace {

constexpr uint32_t kPage = 1024;

uint32_t crcOf(const void* data, uint32_t count)
{
    return MATH_CalcCRC32(Math::g_crc32Table, data, count);
}

// Whether the page at offset lies wholly inside the backup memory (in 64 bits: offsets near 4 GiB).
bool insideMemory(uint32_t pageOffset)
{
    return static_cast<uint64_t>(pageOffset) + kPage <= Backup::kSize;
}

}  // namespace

// ms_pageSize is 0 until the first initCRCArray call, which marks every page's CRC as unknown.
unsigned BufferedForwardBackupStream::ms_pageSize = 0;
uint32_t BufferedForwardBackupStream::ms_pCRCArray[kPageCount];
std::vector<bool> BufferedForwardBackupStream::ms_isCRCValid;

BufferedForwardBackupStream::BufferedForwardBackupStream(unsigned start, unsigned size) : m_start(start), m_size(size)
{
    initCRCArray();
}

void BufferedForwardBackupStream::initCRCArray()
{
    if (ms_pageSize == 0) {
        ms_pageSize = kPage;
        ms_isCRCValid.assign(kPageCount, false);
    }
}

// Matches only a CRC that was recorded for this page; a never-seen page never matches.
bool BufferedForwardBackupStream::checkCRC(unsigned page, unsigned crc)
{
    return page < kPageCount && page < ms_isCRCValid.size() && ms_isCRCValid[page] && ms_pCRCArray[page] == crc;
}

void BufferedForwardBackupStream::setCRC(unsigned page, unsigned crc)
{
    initCRCArray();
    if (page < kPageCount) {
        ms_pCRCArray[page] = crc;
        ms_isCRCValid[page] = true;
    }
}

void BufferedForwardBackupStream::forgetCRC(unsigned page)
{
    initCRCArray();
    if (page < kPageCount) {
        ms_isCRCValid[page] = false;
    }
}

void BufferedForwardBackupStream::serialize(std::string& text, unsigned width)
{
    if (width == 0) {
        return;
    }
    if (isReading()) {
        std::vector<char> field(width, '\0');
        serialize(field.data(), width);
        const auto zero = std::find(field.begin(), field.end(), '\0');
        text.assign(field.begin(), zero);
        return;
    }
    if (text.size() > width) {
        serialize(&text[0], width);
        return;
    }
    if (!text.empty()) {
        serialize(&text[0], static_cast<unsigned>(text.size()));
    }
    fill(0, width - static_cast<unsigned>(text.size()));
}

// ---- reader ----

BufferedForwardBackupStreamRead::BufferedForwardBackupStreamRead(unsigned start, unsigned size)
    : BufferedForwardBackupStream(start, size)
{
    m_impl.page.assign(kPage, 0);
    // The first page window starts at start itself, and page indexes are that offset divided by
    // kPage.
    m_impl.pageOffset = start;
    loadPage();
}

BufferedForwardBackupStreamRead::~BufferedForwardBackupStreamRead()
{
    recordPageCRC();
}

void BufferedForwardBackupStreamRead::loadPage()
{
    // A page beyond the memory is not there: it reads as zeros, never as the previous page's bytes.
    if (insideMemory(m_impl.pageOffset)) {
        Backup::read(m_impl.pageOffset, m_impl.page.data(), kPage);
    } else {
        std::fill(m_impl.page.begin(), m_impl.page.end(), 0);
    }
}

void BufferedForwardBackupStreamRead::recordPageCRC()
{
    if (insideMemory(m_impl.pageOffset)) {
        // Hashes only the first positionInPage bytes, so a page left partway records the CRC of
        // what was consumed.
        setCRC(m_impl.pageOffset / kPage, crcOf(m_impl.page.data(), m_impl.positionInPage));
    }
}

void BufferedForwardBackupStreamRead::nextPage()
{
    recordPageCRC();
    m_impl.positionInPage = 0;
    m_impl.pageOffset += kPage;
    loadPage();
}

// count is clamped to what is left of the stream; a null data pointer skips the bytes without
// copying.
void BufferedForwardBackupStreamRead::pass(uint8_t* data, unsigned count, bool feedCRC)
{
    count = std::min(count, m_size - m_position);
    while (count > 0) {
        const uint32_t n = std::min(count, kPage - m_impl.positionInPage);
        const uint8_t* from = m_impl.page.data() + m_impl.positionInPage;
        if (data != nullptr) {
            std::memcpy(data, from, n);
            data += n;
        }
        if (feedCRC) {
            MATH_CRC32Update(Math::g_crc32Table, &m_impl.crc, from, n);
        }
        m_impl.positionInPage += n;
        m_position += n;
        count -= n;
        if (m_impl.positionInPage >= kPage) {
            nextPage();
        }
    }
}

unsigned BufferedForwardBackupStreamRead::forward(unsigned count)
{
    pass(nullptr, count, false);
    return m_position;
}

void BufferedForwardBackupStreamRead::serialize(void* data, unsigned count)
{
    pass(static_cast<uint8_t*>(data), count, true);
}

// The value is ignored: the reader consumes the bytes and feeds them to the CRC, so it matches a
// writer that filled them.
void BufferedForwardBackupStreamRead::fill(unsigned, unsigned count)
{
    pass(nullptr, count, true);
}

// Away from the end, the whole stream range is re-read from memory and hashed.
unsigned BufferedForwardBackupStreamRead::getCRC32() const
{
    if (m_position == m_size) {
        return MATH_CRC32GetHash(&m_impl.crc);
    }
    u32 crc;
    MATH_CRC32Init(&crc);
    std::vector<uint8_t> piece(kPage);
    uint64_t offset = m_start;
    const uint64_t end = static_cast<uint64_t>(m_start) + m_size;
    while (offset < end) {
        // Pieces stop at 1024-byte boundaries: start 1000 and size 100 read 24 bytes, then 76.
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(end - offset, kPage - offset % kPage));
        Backup::read(static_cast<uint32_t>(offset), piece.data(), n);
        MATH_CRC32Update(Math::g_crc32Table, &crc, piece.data(), n);
        offset += n;
    }
    return MATH_CRC32GetHash(&crc);
}

// ---- writer ----

BufferedForwardBackupStreamWrite::BufferedForwardBackupStreamWrite(unsigned start, unsigned size)
    : BufferedForwardBackupStream(start, size)
{
    // A size-0 writer has no page, so position reads as m_size and put writes nothing.
    if (size != 0) {
        m_impl.current = Ref<Page>(new Page());
        m_impl.current->offset = start;
    }
}

// With no open page the stream counts as finished, so position equals m_size.
void BufferedForwardBackupStreamWrite::updatePosition()
{
    m_position = m_impl.current ? m_impl.current->offset + m_impl.filled - m_start : m_size;
}

void BufferedForwardBackupStreamWrite::closePage()
{
    Ref<Page> page = m_impl.current;
    if (!page) {
        return;
    }
    if (!page->crcKnown) {
        page->crc = crcOf(page->buffer, m_impl.filled);
        page->crcKnown = true;
    }
    // A page whose content matches the recorded CRC is not queued, so unchanged pages are never
    // written.
    const bool queued = !checkCRC(page->offset / kPage, page->crc);
    if (queued) {
        m_impl.queue.push_back(page);
    }
    const uint64_t next = static_cast<uint64_t>(page->offset) + kPage;
    // A queued page stays owned by the queue, so writing continues in a fresh Page. An unqueued
    // one is cleared and reused for the next offset. Past the stream end, no page stays open.
    if (next >= static_cast<uint64_t>(m_start) + m_size) {
        m_impl.current = Ref<Page>();
    } else if (queued) {
        m_impl.current = Ref<Page>(new Page());
        m_impl.current->offset = static_cast<uint32_t>(next);
    } else {
        std::memset(page->buffer, 0, sizeof page->buffer);
        page->offset = static_cast<uint32_t>(next);
        page->crcKnown = false;
        page->written = false;
    }
    m_impl.filled = 0;
    updatePosition();
}

void BufferedForwardBackupStreamWrite::put(const uint8_t* data, uint8_t value, unsigned count, bool feedCRC, bool copy)
{
    count = std::min(count, m_size - m_position);
    while (count > 0 && m_impl.current) {
        const uint32_t n = std::min(count, kPage - m_impl.filled);
        uint8_t* to = m_impl.current->buffer + m_impl.filled;
        // forward passes copy false, so it advances over the bytes without writing them or feeding
        // the CRC.
        if (copy) {
            if (data != nullptr) {
                std::memcpy(to, data, n);
                data += n;
            } else {
                std::memset(to, value, n);
            }
        }
        if (feedCRC) {
            MATH_CRC32Update(Math::g_crc32Table, &m_impl.crc, to, n);
        }
        m_impl.filled += n;
        count -= n;
        if (m_impl.filled >= kPage) {
            closePage();
        } else {
            updatePosition();
        }
    }
}

unsigned BufferedForwardBackupStreamWrite::forward(unsigned count)
{
    put(nullptr, 0, count, false, false);
    return m_position;
}

void BufferedForwardBackupStreamWrite::serialize(void* data, unsigned count)
{
    put(static_cast<const uint8_t*>(data), 0, count, true, true);
}

void BufferedForwardBackupStreamWrite::fill(unsigned value, unsigned count)
{
    put(nullptr, static_cast<uint8_t>(value), count, true, true);
}

unsigned BufferedForwardBackupStreamWrite::getCRC32() const
{
    return MATH_CRC32GetHash(&m_impl.crc);
}

// Each call starts at most one write and returns true when it did, false once the queue is empty.
bool BufferedForwardBackupStreamWrite::update()
{
    if (m_impl.current) {
        closePage();
        // The last page closes here; nothing more can be added to the stream.
        m_impl.current = Ref<Page>();
        updatePosition();
    }
    // A page written in an earlier call is dropped here, so the front page stays queued until the
    // next call.
    while (!m_impl.queue.empty() && m_impl.queue.front()->written) {
        m_impl.queue.pop_front();
    }
    if (m_impl.queue.empty()) {
        return false;
    }
    Page& page = *m_impl.queue.front();
    const uint64_t end = static_cast<uint64_t>(m_start) + m_size;
    // The last page is cut at the stream end: a stream ending 300 bytes into a page writes 300
    // bytes.
    const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(kPage, end - page.offset));
    if (!page.crcKnown) {
        page.crc = crcOf(page.buffer, length);
        page.crcKnown = true;
    }
    // The CRC is recorded before the write starts, so a later writer with the same content skips
    // this page.
    setCRC(page.offset / kPage, page.crc);
    Backup::writeAsync(page.offset, page.buffer, length);
    page.written = true;
    return true;
}

void BufferedForwardBackupStreamWrite::flush()
{
    // After each started write, Backup::handleResult is called before the next update.
    while (update()) {
        Backup::handleResult(false);
    }
}

}  // namespace dslib
