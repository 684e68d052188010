#include "WaveLayout.h"

#include <cstring>

namespace standin {

namespace {

// The data sizes that writers which cannot seek back (writing to a pipe) leave, besides 0: most
// write the largest size, sox the largest whole number of 4 KiB pages below 2 GiB.
constexpr uint64_t kUnknownSize = 0xFFFFFFFFu;
constexpr uint64_t kUnknownSizeLargestPages = 0x7FFFF000u;

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// The RIFF size is never read: a streaming writer leaves it unknown too, and the chunks, checked
// against the file, tell where the sound is.
const char* readWaveLayout(const WaveBytes& bytes, Wave& wave) {
    wave = Wave();
    const uint64_t fileSize = bytes.size();
    uint8_t header[12];
    if (!bytes.readAt(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return "not a RIFF WAVE file";
    }
    bool haveFormat = false;
    uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!bytes.readAt(offset, chunk, 8)) {
            break;
        }
        const bool data = std::memcmp(chunk, "data", 4) == 0;
        const uint64_t body = offset + 8;
        const uint64_t left = fileSize - body;
        const uint64_t claimed = le32(chunk + 4);
        // Sound of unknown size runs to the end of the file, but no further than a chunk's 32-bit
        // size can say, so that its bytes fit a 32-bit device's memory sizes. A size that is real
        // and runs past the end is a file cut short.
        const bool unknown = data && (claimed == kUnknownSize || (claimed == 0 && left > 0) ||
                                      (claimed == kUnknownSizeLargestPages && claimed > left));
        const uint64_t size = unknown ? (left < kUnknownSize ? left : kUnknownSize) : claimed;
        if (size > left) {
            return "a chunk runs past the end of the file";
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            if (size < 16 || !bytes.readAt(body, fmt, static_cast<size_t>(size < sizeof fmt ? size : sizeof fmt))) {
                return "format chunk too short";
            }
            wave.format = le16(fmt);
            wave.channels = le16(fmt + 2);
            wave.sampleRate = le32(fmt + 4);
            wave.blockAlign = le16(fmt + 12);
            wave.bitsPerSample = le16(fmt + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first two bytes.
            if (wave.format == 0xFFFE && size >= 26) {
                wave.format = le16(fmt + 24);
            }
            haveFormat = true;
        } else if (data) {
            if (!haveFormat) {
                return "data chunk before the format chunk";
            }
            wave.dataOffset = body;
            wave.dataSize = size;
            break;
        }
        offset = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat || wave.dataOffset == 0) {
        return "no format or no data chunk";
    }
    const uint32_t bytesPerSample = (wave.bitsPerSample + 7u) / 8u;
    const bool knownFormat = (wave.format == 1 && bytesPerSample >= 1 && bytesPerSample <= 4) ||
                             (wave.format == 3 && wave.bitsPerSample == 32);
    if (!knownFormat || wave.channels == 0 || wave.sampleRate == 0 ||
        wave.blockAlign != wave.channels * bytesPerSample) {
        return "unsupported or inconsistent sample format";
    }
    // A part frame at the end (an odd size, or a stream stopped mid-frame) is not played.
    wave.dataSize -= wave.dataSize % wave.blockAlign;
    return nullptr;
}

}  // namespace standin
