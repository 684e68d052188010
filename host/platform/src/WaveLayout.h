// A WAV file's layout read from its RIFF chunks: the one reading of a WAV that the audio module's
// probe and player and a title build (the clips it ships, the sound its programs write) all go
// through, so that each takes the same files and reads the same sound from them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace standin {

// The bytes of a WAV file, read at offsets: a clip file on disk, or a file already in memory.
class WaveBytes {
public:
    virtual uint64_t size() const = 0;
    // All of [offset, offset + count) or false.
    virtual bool readAt(uint64_t offset, void* buffer, size_t count) const = 0;

protected:
    ~WaveBytes() = default;
};

// The parts of a WAV file that playing needs, every one checked against the file's size.
struct Wave {
    uint16_t format = 0;  // 1 integer PCM, 3 float
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;  // whole sample frames
};

// Null for a WAV whose layout the audio module plays, else why not.
const char* readWaveLayout(const WaveBytes& bytes, Wave& wave);

}  // namespace standin
