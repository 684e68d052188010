// Reading the WAV files that the speech and synthesis programs write, so that their samples can be
// encoded as clips. Only plain 16-bit integer PCM is taken: it is all those programs are asked for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

struct PcmAudio {
    uint32_t sampleRate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// False with the reason for a file that the audio module would not play (its chunks read as the
// module reads them) or that holds anything but 16-bit integer PCM. A data chunk of unknown size (as
// a program writing to a pipe leaves it) is read to the end of the file; one whose size runs past
// the end was cut short.
bool readWav(const std::vector<uint8_t>& bytes, PcmAudio& audio, std::string& error);

}  // namespace titlekit
