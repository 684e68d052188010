#include "titlekit/wav.h"

#include <cstring>

namespace titlekit {

namespace {

uint32_t u32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool readWav(const std::vector<uint8_t>& bytes, PcmAudio& audio, std::string& error) {
    audio = PcmAudio();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const uint8_t* chunk = bytes.data() + pos;
        const size_t left = bytes.size() - pos - 8;
        const uint32_t size = u32At(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > left) {
                error = "the format chunk is cut short";
                return false;
            }
            const uint16_t format = u16At(chunk + 8);
            audio.channels = u16At(chunk + 10);
            audio.sampleRate = u32At(chunk + 12);
            const uint16_t bits = u16At(chunk + 22);
            if (format != 1 || bits != 16 || audio.channels == 0) {
                error = "not 16-bit integer PCM (format " + std::to_string(format) + ", " + std::to_string(bits) +
                        " bits, " + std::to_string(audio.channels) + " channels)";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            const size_t length = (size < left ? size : left) / 2;
            audio.samples.resize(length);
            for (size_t i = 0; i < length; ++i) audio.samples[i] = int16_t(u16At(chunk + 8 + 2 * i));
            return true;
        }
        // Chunks are padded to an even length.
        const uint64_t next = uint64_t(pos) + 8 + size + (size & 1);
        if (next > bytes.size()) break;
        pos = size_t(next);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

}  // namespace titlekit
