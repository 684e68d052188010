// A compressed block unpacked into memory when it is opened. The block: a 4-byte head (method in the
// high nibble of its first byte, 0 stored or 1 zlib; the unpacked size in the head word's upper 24
// bits), then the stored bytes or a zlib stream.
#pragma once
#include "dslib/core/file/File.h"

namespace dslib {

class NcrFile : public File {
public:
    // Unpacked blocks below this size share one static buffer while it is free.
    static constexpr uint32_t kSharedBufferSize = 409600;

    // start -1: the carrier's current position; compressedSize -1: the carrier's length.
    NcrFile(File* carrier, int start, int compressedSize, unsigned length);
    ~NcrFile() override;

    unsigned getTypeFlags() const override;
    bool open(const char* name) override;
    void close() override;
    const uint8_t* getTempData() const override;
    unsigned readRaw(void* buffer, unsigned count) override;
    unsigned writeRaw(const void* buffer, unsigned count) override { return 0; }
    int getPosition() const override { return static_cast<int>(m_position); }
    void setPosition(int offset, Origin origin) override;
    unsigned getLength() const override { return m_length; }
    File* clone() const override;

    uint32_t getHead() const { return m_head; }
    bool holdsSharedBuffer() const;

private:
    NcrFile(File* carrier, uint32_t head, uint32_t start, uint32_t compressedSize, uint32_t length);

    uint8_t* acquireBuffer(uint32_t length);
    void releaseBuffer(uint8_t* buffer);
    // Unpacks the block's body (method 0 stored, 1 zlib) into `out`, whose size the body can hold;
    // false for a body that is short or damaged.
    bool unpack(unsigned method, uint64_t available, uint8_t* out, uint32_t length);

    File* m_carrier;
    uint32_t m_head = 0;
    uint32_t m_compressedSize;
    uint32_t m_start;
    uint32_t m_position = 0;
    uint32_t m_length;
    uint8_t* m_buffer = nullptr;
};

}  // namespace dslib
