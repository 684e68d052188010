// A memory block seen as a file. The block is the caller's; writes go into it.
#pragma once
#include "dslib/core/file/File.h"

namespace dslib {

class RamFile : public File {
public:
    RamFile(const void* bytes, unsigned length);

    unsigned getTypeFlags() const override { return TYPE_MEMORY; }
    bool open(const char* name) override;
    void close() override;
    const uint8_t* getData() const override { return m_current; }
    unsigned readRaw(void* buffer, unsigned count) override;
    unsigned writeRaw(const void* buffer, unsigned count) override;
    int getPosition() const override { return static_cast<int>(m_current - m_first); }
    void setPosition(int offset, Origin origin) override;
    unsigned getLength() const override { return static_cast<unsigned>(m_end - m_first); }
    File* clone() const override;

private:
    uint8_t* m_first;
    uint8_t* m_current;
    uint8_t* m_end;
};

}  // namespace dslib
