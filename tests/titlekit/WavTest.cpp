// The WAV reader that takes the speech and synthesis programs' output: their 16-bit PCM read whole,
// other chunks skipped, and anything else refused without reading past the bytes it has.
#include "titlekit/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void chunk(Bytes& out, const char* id, const Bytes& body, std::optional<uint32_t> claimed = std::nullopt) {
    out.insert(out.end(), id, id + 4);
    put32(out, claimed.value_or(uint32_t(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

Bytes format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    put32(f, rate * channels * bits / 8);
    put16(f, uint16_t(channels * bits / 8));
    put16(f, bits);
    return f;
}

// The RIFF size is left 0, as a writer that cannot seek back leaves it.
Bytes wav(const std::vector<std::pair<const char*, Bytes>>& chunks, std::optional<uint32_t> dataClaim = std::nullopt) {
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) {
        chunk(out, c.first, c.second, std::strcmp(c.first, "data") == 0 ? dataClaim : std::nullopt);
    }
    return out;
}

const Bytes kSamples = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80};  // 1, 32767, -32768

TEST(Wav, ReadsSixteenBitPcm) {
    titlekit::PcmAudio audio;
    std::string error;
    // A list chunk of odd length before the format: skipped with its pad byte.
    ASSERT_TRUE(titlekit::readWav(wav({{"LIST", Bytes(3, 'x')}, {"fmt ", format(1, 1, 22050, 16)}, {"data", kSamples}}),
                                  audio, error))
        << error;
    EXPECT_EQ(audio.sampleRate, 22050u);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.samples, (std::vector<int16_t>{1, 32767, -32768}));

    // Written to a pipe, the data chunk's size is unknown (all ones, 0, or sox's 0x7FFFF000): read to the end, whole
    // samples only.
    for (const uint32_t unknown : {0xFFFFFFFFu, 0u, 0x7FFFF000u}) {
        Bytes streamed = wav({{"fmt ", format(1, 1, 22050, 16)}, {"data", kSamples}}, unknown);
        streamed.push_back(0x05);
        ASSERT_TRUE(titlekit::readWav(streamed, audio, error)) << unknown << ": " << error;
        EXPECT_EQ(audio.samples, (std::vector<int16_t>{1, 32767, -32768})) << unknown;
    }
}

TEST(Wav, RefusesWhatItCannotTake) {
    const struct {
        Bytes file;
        const char* message;
    } cases[] = {
        {Bytes{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
        {wav({{"fmt ", format(3, 1, 22050, 32)}, {"data", kSamples}}), "not 16-bit integer PCM"},
        {wav({{"fmt ", format(1, 1, 22050, 8)}, {"data", kSamples}}), "not 16-bit integer PCM"},
        {wav({{"data", kSamples}, {"fmt ", format(1, 1, 22050, 16)}}), "data chunk before the format chunk"},
        {wav({{"fmt ", format(1, 1, 22050, 16)}}), "no format or no data chunk"},
        {wav({{"fmt ", Bytes(10, 0)}}), "format chunk too short"},
        {wav({}), "no format or no data chunk"},
        // A real size past the end: the sound was cut short.
        {wav({{"fmt ", format(1, 1, 22050, 16)}, {"data", kSamples}}, 8), "a chunk runs past the end of the file"},
    };
    for (const auto& c : cases) {
        titlekit::PcmAudio audio;
        std::string error;
        EXPECT_FALSE(titlekit::readWav(c.file, audio, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
