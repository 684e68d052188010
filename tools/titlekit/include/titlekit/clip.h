// Sound clips: OGG Vorbis files of a known length, holding a plain tone or given samples, so that
// fixtures and the sample title have clips whose playing time is exact. Mono, 22050 Hz. The same
// arguments always give the same bytes (fixed stream serial number, fixed encoder settings).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace titlekit {

constexpr int kClipSampleRate = 22050;

struct ClipSpec {
    uint32_t lengthMs = 0;  // playing time; the sample count is lengthMs * 22050 / 1000, rounded
    double toneHz = 440.0;  // 0 gives silence
};

// Number of samples a clip of lengthMs holds.
uint64_t clipSampleCount(uint32_t lengthMs);

// The clip's OGG Vorbis bytes; empty when the encoder refuses (a tone at or above the Nyquist
// frequency, or a negative one, is refused too).
std::vector<uint8_t> encodeClip(const ClipSpec& spec);

// The samples (mono, 22050 Hz, signed 16-bit) as a clip of exactly that many samples; empty for no
// samples.
std::vector<uint8_t> encodePcmClip(const std::vector<int16_t>& samples);

// What goes into the encoded bytes besides the samples (library version and settings): a cache of
// encoded clips keys on it, so that a new encoder does not serve old bytes.
std::string clipEncoderIdentity();

// Writes the clip to path. On failure returns false and says why in error.
bool writeClip(const std::string& path, const ClipSpec& spec, std::string& error);

}  // namespace titlekit
