// A random-access stream over the backup memory through one cached 256-byte cluster, with a running
// CRC-32. A cluster is written back only when its bytes changed. BackupStreamRead and
// BackupStreamWrite give it one serialize call for both directions.
#pragma once

#include <cstdint>
#include <string>

namespace dslib {

class BackupStream {
public:
    static constexpr uint32_t kClusterSize = 256;

    BackupStream(unsigned start, unsigned size);
    // Writes back a dirty cluster.
    virtual ~BackupStream();
    BackupStream(const BackupStream&) = delete;
    BackupStream& operator=(const BackupStream&) = delete;

    virtual bool isReading() const { return false; }
    virtual void serialize(void*, unsigned) {}
    virtual void serialize(std::string&, unsigned) {}
    virtual void serializeFast(void*, unsigned) {}

    void read(void* data, unsigned n);
    void write(const void* data, unsigned n);
    void compareAndWrite(const void* data, unsigned n);
    void fill(unsigned value, unsigned n);
    void padFast(unsigned word);
    void crc(unsigned n);
    // origin 0: from the start; 1: from the position; 2: from the end. Returns the position.
    unsigned seek(int offset, unsigned origin);
    unsigned getCRC32();
    void readFast(void* data, unsigned n);
    void writeFast(const void* data, unsigned n);
    void compareAndWriteFast(const void* data, unsigned n);

    unsigned getPosition() const { return m_position; }
    unsigned getSize() const { return m_size; }

protected:
    enum class Op { Read, Write, CompareAndWrite, Fill, Crc };
    // Works piece by piece through the clusters; n is cut at the stream's end.
    void run(Op op, uint8_t* data, const uint8_t* source, uint8_t value, unsigned n);
    void load();
    void writeBack();
    void moveOn();
    void jumpTo(uint64_t backupOffset);

    uint32_t m_crc;
    uint32_t m_start;
    uint32_t m_end;
    uint32_t m_size;
    uint32_t m_position = 0;
    uint32_t m_positionInCluster;
    uint16_t m_cluster;
    bool m_loaded = false;
    bool m_dirty = false;
    uint8_t m_buffer[kClusterSize] = {};
};

class BackupStreamRead : public BackupStream {
public:
    using BackupStream::BackupStream;
    bool isReading() const override { return true; }
    void serialize(void* data, unsigned n) override { read(data, n); }
    void serialize(std::string& text, unsigned width) override;
    void serializeFast(void* data, unsigned n) override { readFast(data, n); }
};

class BackupStreamWrite : public BackupStream {
public:
    using BackupStream::BackupStream;
    bool isReading() const override { return false; }
    void serialize(void* data, unsigned n) override { compareAndWrite(data, n); }
    void serialize(std::string& text, unsigned width) override;
    void serializeFast(void* data, unsigned n) override { compareAndWriteFast(data, n); }
};

}  // namespace dslib
