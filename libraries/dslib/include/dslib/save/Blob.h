// Growable byte buffers and symmetric readers and writers over them: one routine of rw calls can
// write a record into a blob or read it back.
#pragma once

#include <cstdint>
#include <ostream>

namespace blob {

class Blob {
public:
    // Bytes past the used length hold the low byte of the fill marker 0xC0DEF00D.
    static constexpr uint8_t kFillByte = 0x0D;

    Blob(unsigned capacity, unsigned growth);
    Blob(const Blob& other);
    Blob& operator=(const Blob& other);
    virtual ~Blob();
    virtual void writeTo(std::ostream& out) const;

    void swap(Blob& other);
    // False when the blob cannot grow enough (a growth step of 0, or past 4 GiB).
    bool growIfNeeded(unsigned n);
    void add(const void* data, unsigned n);
    void fill(unsigned n, unsigned char byte);
    void align(unsigned a, unsigned char byte);
    void clear();

    const uint8_t* data() const { return m_pData; }
    unsigned size() const { return m_used; }
    unsigned capacity() const { return m_capacity; }
    unsigned growth() const { return m_growth; }

private:
    uint8_t* m_pData;
    uint32_t m_used = 0;
    uint32_t m_capacity;
    uint32_t m_growth;
};

struct Fill {
    uint32_t count;
    uint8_t byte;
};

struct Align {
    uint32_t alignment;
    uint8_t byte;
};

class IOBlobWrapper {
public:
    IOBlobWrapper(unsigned capacity, unsigned growth) : m_blob(capacity, growth) {}
    virtual ~IOBlobWrapper() = default;
    virtual void rw(void* data, unsigned n) = 0;
    virtual void rw(const Fill& fill) = 0;
    virtual void rw(const Align& align) = 0;

    Blob& getBlob() { return m_blob; }
    const Blob& getBlob() const { return m_blob; }

protected:
    Blob m_blob;
};

class WriteBlob : public IOBlobWrapper {
public:
    WriteBlob(unsigned capacity, unsigned growth) : IOBlobWrapper(capacity, growth) {}
    void rw(void* data, unsigned n) override { m_blob.add(data, n); }
    void rw(const Fill& fill) override { m_blob.fill(fill.count, fill.byte); }
    void rw(const Align& align) override { m_blob.align(align.alignment, align.byte); }
};

class ReadBlob : public IOBlobWrapper {
public:
    ReadBlob(unsigned capacity, unsigned growth);
    ReadBlob(unsigned char* data, unsigned length, unsigned capacity, unsigned growth, bool copy);
    ReadBlob(const ReadBlob& other);
    ReadBlob& operator=(const ReadBlob& other);

    void copyData(const unsigned char* data, unsigned length);
    void setData(const unsigned char* data, unsigned length);

    // Reads stop at the end of the data: bytes past it read as zeros.
    void rw(void* data, unsigned n) override;
    void rw(const Fill& fill) override;
    void rw(const Align& align) override;

    unsigned getPosition() const { return m_position; }

private:
    const uint8_t* m_pData = nullptr;
    uint32_t m_length = 0;
    uint32_t m_position = 0;
    bool m_ownCopy = false;
};

}  // namespace blob
