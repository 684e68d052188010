// A window into another file (the carrier, owned): a stored member of an archive.
#pragma once
#include "dslib/core/file/File.h"

namespace dslib {

class ArchiveFile : public File {
public:
    ArchiveFile(File* carrier, uint32_t start, uint32_t length);
    ~ArchiveFile() override;

    unsigned getTypeFlags() const override;
    bool open(const char* name) override;
    void close() override;
    const uint8_t* getData() const override;
    unsigned readRaw(void* buffer, unsigned count) override;
    unsigned writeRaw(const void* buffer, unsigned count) override;
    int getPosition() const override;
    void setPosition(int offset, Origin origin) override;
    unsigned getLength() const override { return m_length; }
    File* clone() const override;

private:
    // Bytes between the position and the window's end.
    unsigned remaining() const;

    File* m_carrier;
    uint32_t m_start;
    uint32_t m_length;
};

}  // namespace dslib
