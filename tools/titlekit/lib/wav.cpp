/*
 * Reads a WAV file held in memory as 16-bit integer PCM. MemoryBytes lends the byte vector to
 * readWaveLayout as its WaveBytes source, which finds the format and data chunk; readWav then
 * accepts only format 1 at 16 bits and turns the data into signed samples.
 */
#include "titlekit/wav.h"

#include "WaveLayout.h"

#include <cstring>

namespace titlekit {

namespace {

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class MemoryBytes final : public standin::WaveBytes {
public:
    explicit MemoryBytes(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint64_t size() const override { return m_bytes.size(); }
    bool readAt(uint64_t offset, void* buffer, size_t count) const override {
        // Compares count with the room left, so offset plus count cannot overflow: size 10, offset
        // 8, count 4 fails.
        if (offset > m_bytes.size() || count > m_bytes.size() - offset) return false;
        std::memcpy(buffer, m_bytes.data() + offset, count);
        return true;
    }

private:
    // A reference, so the vector must outlive the wrapper.
    const std::vector<uint8_t>& m_bytes;
};

}  // namespace

bool readWav(const std::vector<uint8_t>& bytes, PcmAudio& audio, std::string& error) {
    audio = PcmAudio();
    standin::Wave wave;
    if (const char* why = standin::readWaveLayout(MemoryBytes(bytes), wave)) {
        error = why;
        return false;
    }
    if (wave.format != 1 || wave.bitsPerSample != 16) {
        error = "not 16-bit integer PCM (format " + std::to_string(wave.format) + ", " +
                std::to_string(wave.bitsPerSample) + " bits, " + std::to_string(wave.channels) + " channels)";
        return false;
    }
    audio.channels = wave.channels;
    audio.sampleRate = wave.sampleRate;
    // An odd last byte is dropped: a dataSize of 5 gives 2 samples.
    audio.samples.resize(size_t(wave.dataSize / 2));
    const uint8_t* data = bytes.data() + wave.dataOffset;
    for (size_t i = 0; i < audio.samples.size(); ++i) audio.samples[i] = int16_t(u16At(data + 2 * i));
    return true;
}

}  // namespace titlekit
