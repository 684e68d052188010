// The clip writer: exact playing time, the asked tone, the same bytes every time.
#include "TempFolder.h"
#include "titlekit/clip.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Result of decode: ok is true only when reading stopped at the end of the stream, reportedSamples
// stays -1 and rate and channels stay 0 when the stream cannot be opened, and samples holds every
// decoded 16-bit value in order.
struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    int64_t reportedSamples = -1;
    std::vector<int16_t> samples;
};

// Read cursor over a byte vector, handed to the vorbisfile callbacks as their void* source; pos
// never passes the vector's size because readMem clamps and seekMem refuses.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Copies the smaller of size × count and the bytes left, then reports whole items: with size 1,
// count 4096 and 100 bytes left it copies and returns 100, and at the end it returns 0, which
// vorbisfile reads as end of file.
size_t readMem(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    const size_t want = size * count;
    const size_t left = r->bytes->size() - r->pos;
    const size_t n = want < left ? want : left;
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

// Anything but SEEK_SET or SEEK_CUR counts from the end; a target outside 0..size returns -1 and
// keeps pos, so with 1000 bytes and pos 900, SEEK_CUR +200 fails.
int seekMem(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    const int64_t size = static_cast<int64_t>(r->bytes->size());
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(r->pos) : size;
    const int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long tellMem(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

// Decoded through a seekable stream, so that the reported length comes from the last granule.
Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    MemoryReader reader{&bytes};
    OggVorbis_File vf;
    // No close callback, as the reader owns nothing; giving seek and tell makes the stream
    // seekable, which ov_pcm_total needs to report a total.
    const ov_callbacks callbacks{readMem, seekMem, nullptr, tellMem};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.rate = vi->rate;
    d.channels = vi->channels;
    // Total samples per channel over all logical streams, read from the final granule position
    // rather than by counting decoded data.
    d.reportedSamples = ov_pcm_total(&vf, -1);
    char buffer[4096];
    int section = 0;
    long got;
    // Little-endian, 16-bit, signed output; ov_read returns bytes read, 0 at end of stream and a
    // negative code on a hole or error, and either stops the loop.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const auto* pcm = reinterpret_cast<const int16_t*>(buffer);
        // Two bytes per sample, so got / 2 values are appended.
        d.samples.insert(d.samples.end(), pcm, pcm + got / 2);
    }
    ov_clear(&vf);
    // A negative last result leaves ok false even though some samples were kept.
    d.ok = got == 0;
    return d;
}

// A clip length in milliseconds, its tone and the sample count it must decode to.
struct LengthCase {
    uint32_t ms;
    double hz;
    uint64_t samples;
};

class ClipLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ClipLength, DecodesToTheExactSampleCount) {
    const LengthCase c = GetParam();
    // The count function is checked on its own, and then both the header total and the decoded
    // length must equal it.
    EXPECT_EQ(titlekit::clipSampleCount(c.ms), c.samples);
    const Decoded d = decode(titlekit::encodeClip({c.ms, c.hz}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, titlekit::kClipSampleRate);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.reportedSamples, static_cast<int64_t>(c.samples));
    EXPECT_EQ(d.samples.size(), c.samples);
}

// Counts are milliseconds × 22050 / 1000 rounded to the nearest sample: 1 ms gives 22.05 → 22, 47
// ms gives 1036.35 → 1036, 1234 ms gives 27209.7 → 27210; a zero-length clip must still decode,
// and 0 Hz is a valid tone.
INSTANTIATE_TEST_SUITE_P(Lengths, ClipLength,
                         testing::Values(LengthCase{0, 440, 0}, LengthCase{1, 440, 22},
                                         LengthCase{100, 0, 2205}, LengthCase{1234, 440, 27210},
                                         LengthCase{2000, 880, 44100}, LengthCase{47, 300, 1036}));

TEST(Clip, HoldsTheAskedTone) {
    // Count rising zero crossings over the middle second: one per period.
    for (double hz : {220.0, 440.0, 1000.0}) {
        const Decoded d = decode(titlekit::encodeClip({3000, hz}));
        ASSERT_TRUE(d.ok);
        int crossings = 0;
        // The 3000 ms clip holds 66150 samples; pairs from one second in through two seconds cover
        // exactly one second, away from both ends of the clip.
        for (size_t i = titlekit::kClipSampleRate + 1; i <= 2u * titlekit::kClipSampleRate; ++i) {
            if (d.samples[i - 1] < 0 && d.samples[i] >= 0) ++crossings;
        }
        // Two crossings of slack allow for a partial period at each edge of the window.
        EXPECT_NEAR(crossings, hz, 2) << hz;
    }
    const Decoded silent = decode(titlekit::encodeClip({500, 0}));
    ASSERT_TRUE(silent.ok);
    // A 0 Hz clip decodes to silence within ±2, leaving room for codec noise.
    for (int16_t s : silent.samples) ASSERT_LE(std::abs(s), 2);
}

TEST(Clip, SameArgumentsGiveTheSameBytes) {
    const std::vector<uint8_t> a = titlekit::encodeClip({777, 523.25});
    EXPECT_FALSE(a.empty());
    // Equal bytes for equal arguments mean the output depends on nothing but the arguments.
    EXPECT_EQ(a, titlekit::encodeClip({777, 523.25}));
    // One more millisecond changes the length from 17134 to 17155 samples, so the bytes must
    // differ.
    EXPECT_NE(a, titlekit::encodeClip({778, 523.25}));
}

TEST(Clip, EncodesGivenSamplesAtTheirExactCount) {
    // A made-up signal: a rising tone, a silent stretch and a loud edge.
    std::vector<int16_t> samples;
    // 12345 samples: a chirp at amplitude 12000 whose frequency term is 300 + 400t, with samples
    // 8001 to 8999 set to zero.
    for (int i = 0; i < 12345; ++i) {
        const double t = static_cast<double>(i) / titlekit::kClipSampleRate;
        samples.push_back(i > 8000 && i < 9000 ? 0 : static_cast<int16_t>(12000 * std::sin(2 * M_PI * (300 + 400 * t) * t)));
    }
    const std::vector<uint8_t> bytes = titlekit::encodePcmClip(samples);
    const Decoded d = decode(bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rate, titlekit::kClipSampleRate);
    EXPECT_EQ(d.reportedSamples, 12345);
    ASSERT_EQ(d.samples.size(), samples.size());
    // Lossy, but the same signal: close in the tone, near silence where it was silent.
    double error = 0, energy = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        error += std::pow(d.samples[i] - samples[i], 2.0);
        energy += std::pow(samples[i], 2.0);
    }
    // Squared error below 5% of the signal energy is a signal-to-noise ratio above about 13 dB.
    EXPECT_LT(error, energy * 0.05);
    // The check stays 200 samples inside each edge of the zeroed stretch, so spread from the edges
    // at 8000 and 9000 is not counted.
    for (size_t i = 8200; i < 8800; ++i) ASSERT_LE(std::abs(d.samples[i]), 400) << i;
    EXPECT_EQ(bytes, titlekit::encodePcmClip(samples));
    // No samples gives no bytes at all, not a stream with headers only.
    EXPECT_TRUE(titlekit::encodePcmClip({}).empty());
}

TEST(Clip, RefusesTonesTheRateCannotCarry) {
    // Half the rate itself is refused, so tones must lie in 0 ≤ hz < rate / 2, and NaN must be
    // refused as well.
    for (double hz : {-1.0, titlekit::kClipSampleRate / 2.0, 30000.0, std::nan("")}) {
        EXPECT_TRUE(titlekit::encodeClip({100, hz}).empty()) << hz;
    }
}

TEST(Clip, WritesTheFileAndReportsFailure) {
    soundtest::TempFolder tmp;
    ASSERT_FALSE(tmp.path().empty());
    std::string error;
    // The folder path is joined without a separator, so it must end in one.
    const std::string path = tmp.path() + "tone.ogg";
    ASSERT_TRUE(titlekit::writeClip(path, {250, 440}, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, titlekit::encodeClip({250, 440}));

    EXPECT_FALSE(titlekit::writeClip(tmp.path() + "missing/tone.ogg", {250, 440}, error));
    // The message must carry the path and the system's text for a missing folder.
    EXPECT_NE(error.find("cannot write " + tmp.path() + "missing/tone.ogg: No such file"), std::string::npos) << error;
    // A tone above half the rate fails writeClip too, before any file matters.
    EXPECT_FALSE(titlekit::writeClip(path, {250, 20000}, error));
}

}  // namespace
