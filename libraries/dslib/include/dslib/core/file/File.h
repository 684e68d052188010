// Abstract base of every file kind the file manager hands out: disk files, memory blocks, windows into
// other files and compressed blocks unpacked into memory.
#pragma once
#include <cstdint>

namespace dslib {

class File {
public:
    enum Origin { Start = 0, Current = 1, End = 2 };

    // State flags (the flag byte).
    enum : uint8_t { FLAG_EXISTS = 0x1, FLAG_OPEN = 0x2, FLAG_REGULAR = 0x4, FLAG_DIRECTORY = 0x8 };

    // Type flags; a window or compressed file adds its bit to the flags of the file it reads from.
    enum : unsigned { TYPE_DISK = 1, TYPE_MEMORY = 2, TYPE_WINDOW = 4, TYPE_COMPRESSED = 8 };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() {}

    virtual unsigned getTypeFlags() const { return 0; }
    virtual bool open(const char* name) = 0;
    virtual void close() = 0;
    virtual const uint8_t* getData() const { return nullptr; }
    virtual const uint8_t* getTempData() const { return getData(); }
    // Reads and writes never go past the file's data: they move what is there and return that count.
    virtual unsigned readRaw(void* buffer, unsigned count) = 0;
    virtual unsigned writeRaw(const void* buffer, unsigned count) = 0;
    virtual unsigned readAsync(void* buffer, unsigned count) { return readRaw(buffer, count); }
    virtual unsigned writeAsync(const void* buffer, unsigned count) { return writeRaw(buffer, count); }
    virtual void flush() {}
    virtual int getPosition() const = 0;
    // The position stays within 0 and the length, whatever the offset.
    virtual void setPosition(int offset, Origin origin) = 0;
    virtual unsigned getLength() const = 0;
    // A copy over the same data: it carries only the exists flag (it is not open); the caller owns it.
    virtual File* clone() const = 0;

    uint8_t getFlags() const { return m_flags; }
    bool exists() const { return (m_flags & FLAG_EXISTS) != 0; }
    bool isOpen() const { return (m_flags & FLAG_OPEN) != 0; }
    bool isRegularFile() const { return (m_flags & FLAG_REGULAR) != 0; }
    bool isDirectory() const { return (m_flags & FLAG_DIRECTORY) != 0; }

protected:
    void setFlag(uint8_t flag, bool on) { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }

    // Where a seek from `origin` by `offset` lands, held to [0, length]; worked out in 64 bits.
    static unsigned clampedTarget(int64_t current, int64_t length, int offset, Origin origin);

    uint8_t m_flags = 0;
};

}  // namespace dslib
