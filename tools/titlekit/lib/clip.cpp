#include "titlekit/clip.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

#include "titlekit/files.h"

namespace titlekit {

namespace {

// Same serial number for every clip: the stream is the only one in its file, and a fixed value keeps
// the output byte-identical from run to run.
constexpr int kStreamSerial = 0x626f7773;
constexpr float kAmplitude = 0.25f;
// Short ramps at both ends keep the tone from clicking when it starts and stops.
constexpr uint64_t kRampSamples = kClipSampleRate / 200;
constexpr int kBlock = 1024;
constexpr float kQuality = 0.1f;

struct Encoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    bool dspReady = false;
    bool streamReady = false;

    Encoder() {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&os);
        if (dspReady) {
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void appendPage(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

float sampleAt(uint64_t i, uint64_t total, double toneHz) {
    if (toneHz == 0.0) return 0.0f;
    const double phase = std::fmod(static_cast<double>(i) * toneHz / kClipSampleRate, 1.0);
    float gain = kAmplitude;
    const uint64_t fromEnd = total - 1 - i;
    const uint64_t edge = i < fromEnd ? i : fromEnd;
    if (edge < kRampSamples) gain *= static_cast<float>(edge) / static_cast<float>(kRampSamples);
    return gain * static_cast<float>(std::sin(2.0 * M_PI * phase));
}

// Encodes total samples, sample(i) giving each in [-1, 1]. Empty when the encoder cannot start.
template <typename SampleFn>
std::vector<uint8_t> encodeSamples(uint64_t total, SampleFn sample) {
    std::vector<uint8_t> out;
    Encoder e;
    if (vorbis_encode_init_vbr(&e.vi, 1, kClipSampleRate, kQuality) != 0) return out;
    vorbis_comment_add_tag(&e.vc, "ENCODER", "titlekit clip");
    if (vorbis_analysis_init(&e.vd, &e.vi) != 0) return out;
    vorbis_block_init(&e.vd, &e.vb);
    e.dspReady = true;
    ogg_stream_init(&e.os, kStreamSerial);
    e.streamReady = true;

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.os, &header);
    ogg_stream_packetin(&e.os, &comments);
    ogg_stream_packetin(&e.os, &codebooks);
    ogg_page page;
    // The headers end on their own page, as players expect.
    while (ogg_stream_flush(&e.os, &page) != 0) appendPage(page, out);

    uint64_t written = 0;
    bool endSubmitted = false;
    bool ended = false;
    while (!ended) {
        if (written < total) {
            const uint64_t left = total - written;
            const int n = left < kBlock ? static_cast<int>(left) : kBlock;
            float** buffer = vorbis_analysis_buffer(&e.vd, n);
            for (int i = 0; i < n; ++i) buffer[0][i] = sample(written + i);
            vorbis_analysis_wrote(&e.vd, n);
            written += n;
        } else if (!endSubmitted) {
            // Zero samples mark the end; the last packet's granule position is then the exact length.
            vorbis_analysis_wrote(&e.vd, 0);
            endSubmitted = true;
        } else {
            break;  // the encoder has nothing more to give
        }
        while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
            vorbis_analysis(&e.vb, nullptr);
            vorbis_bitrate_addblock(&e.vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.vd, &packet) == 1) {
                ogg_stream_packetin(&e.os, &packet);
                // pageout forces out the last page once the end-of-stream packet is in.
                while (!ended && ogg_stream_pageout(&e.os, &page) != 0) {
                    appendPage(page, out);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    while (!ended && ogg_stream_flush(&e.os, &page) != 0) {
        appendPage(page, out);
        if (ogg_page_eos(&page)) ended = true;
    }
    return out;
}

}  // namespace

uint64_t clipSampleCount(uint32_t lengthMs) {
    return (static_cast<uint64_t>(lengthMs) * kClipSampleRate + 500) / 1000;
}

std::vector<uint8_t> encodeClip(const ClipSpec& spec) {
    if (!(spec.toneHz >= 0.0) || spec.toneHz >= kClipSampleRate / 2.0) return {};
    const uint64_t total = clipSampleCount(spec.lengthMs);
    return encodeSamples(total, [&](uint64_t i) { return sampleAt(i, total, spec.toneHz); });
}

std::vector<uint8_t> encodePcmClip(const std::vector<int16_t>& samples) {
    if (samples.empty()) return {};
    return encodeSamples(samples.size(), [&](uint64_t i) { return static_cast<float>(samples[i]) / 32768.0f; });
}

std::string clipEncoderIdentity() {
    return std::string(vorbis_version_string()) + "; mono " + std::to_string(kClipSampleRate) + " Hz; quality " +
           std::to_string(kQuality) + "; serial " + std::to_string(kStreamSerial);
}

bool writeClip(const std::string& path, const ClipSpec& spec, std::string& error) {
    const std::vector<uint8_t> bytes = encodeClip(spec);
    if (bytes.empty()) {
        error = "the encoder refused the clip (tone must be below " +
                std::to_string(kClipSampleRate / 2) + " Hz)";
        return false;
    }
    std::string reason;
    if (writeFileAtomically(path, bytes, reason)) return true;
    error = "cannot write " + path + ": " + reason;
    return false;
}

}  // namespace titlekit
