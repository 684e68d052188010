// Paged streams over the backup memory: a record moves to or from a range front to back in 1024-byte
// pages. Every page's CRC-32 as last read or written is remembered, so a writer skips pages whose
// bytes have not changed since.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"

namespace dslib {

class BufferedForwardBackupStream {
public:
    static constexpr uint32_t kPageCount = 1024;

    BufferedForwardBackupStream(unsigned start, unsigned size);
    virtual ~BufferedForwardBackupStream() = default;
    BufferedForwardBackupStream(const BufferedForwardBackupStream&) = delete;
    BufferedForwardBackupStream& operator=(const BufferedForwardBackupStream&) = delete;

    virtual bool isReading() const = 0;
    // Passes over count bytes without touching the running CRC; returns the new position.
    virtual unsigned forward(unsigned count) = 0;
    virtual void serialize(void* data, unsigned count) = 0;
    virtual void fill(unsigned value, unsigned count) = 0;
    virtual unsigned getCRC32() const = 0;

    // A text in a field of width bytes: cut to width, or padded with zero bytes.
    void serialize(std::string& text, unsigned width);

    unsigned getStart() const { return m_start; }
    unsigned getSize() const { return m_size; }
    unsigned getPosition() const { return m_position; }

    static void initCRCArray();
    static bool checkCRC(unsigned page, unsigned crc);
    static void setCRC(unsigned page, unsigned crc);
    // Makes a page's CRC unknown again (its bytes on file are not what was last written).
    static void forgetCRC(unsigned page);

    static unsigned ms_pageSize;
    static uint32_t ms_pCRCArray[kPageCount];
    static std::vector<bool> ms_isCRCValid;

protected:
    uint32_t m_start;
    uint32_t m_size;
    uint32_t m_position = 0;
};

// The reader's working state.
struct BFBSRImpl {
    std::vector<uint8_t> page;
    uint32_t pageOffset = 0;
    uint32_t positionInPage = 0;
    uint32_t crc = 0xFFFFFFFFu;
};

class BufferedForwardBackupStreamRead : public BufferedForwardBackupStream {
public:
    BufferedForwardBackupStreamRead(unsigned start, unsigned size);
    ~BufferedForwardBackupStreamRead() override;

    using BufferedForwardBackupStream::serialize;
    bool isReading() const override { return true; }
    unsigned forward(unsigned count) override;
    void serialize(void* data, unsigned count) override;
    void fill(unsigned value, unsigned count) override;
    unsigned getCRC32() const override;

private:
    void loadPage();
    void recordPageCRC();
    void nextPage();
    // Passes over count bytes, copying them out (when data is not null) and feeding the CRC when asked.
    void pass(uint8_t* data, unsigned count, bool feedCRC);

    BFBSRImpl m_impl;
};

// One page of a writer.
struct Page {
    uint32_t crc = 0;
    uint32_t offset = 0;
    uint8_t buffer[1024] = {};
    bool written = false;
    bool crcKnown = false;
};

// The writer's working state.
struct BFBSWImpl {
    Ref<Page> current;
    std::list<Ref<Page>> queue;
    uint32_t filled = 0;
    uint32_t crc = 0xFFFFFFFFu;
};

class BufferedForwardBackupStreamWrite : public BufferedForwardBackupStream {
public:
    BufferedForwardBackupStreamWrite(unsigned start, unsigned size);
    // Drops whatever is still queued without writing it.
    ~BufferedForwardBackupStreamWrite() override = default;

    using BufferedForwardBackupStream::serialize;
    bool isReading() const override { return false; }
    unsigned forward(unsigned count) override;
    void serialize(void* data, unsigned count) override;
    void fill(unsigned value, unsigned count) override;
    unsigned getCRC32() const override;

    // Writes at most one queued page; false when nothing was left to write.
    bool update();
    void flush();

private:
    void closePage();
    // Puts count bytes (from data, or of the byte value when data is null) into the pages.
    void put(const uint8_t* data, uint8_t value, unsigned count, bool feedCRC, bool copy);
    void updatePosition();

    BFBSWImpl m_impl;
};

}  // namespace dslib
