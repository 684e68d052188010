// Clip files as the audio module sees them, and the hook through which a host makes the audio
// module audible. Headless, no hook is set: clips only "play" on the stand-in's clock.
#pragma once
#include "standin/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// What playing a clip needs to know of its file.
struct STANDIN_API ClipInfo {
    uint64_t lengthNanos = 0;
    int channels = 0;
    int sampleRate = 0;
};

// Reads the length of an OGG Vorbis or WAV clip (recognised by content, not by name). False when
// the file is missing, damaged (an Ogg file cut short included) or not a clip, and for a clip that
// holds no sound: the audio module starts none of those (the debug output says why).
STANDIN_API bool probeClip(const std::string& path, ClipInfo& info);

// A whole clip decoded to interleaved signed 16-bit samples.
struct STANDIN_API DecodedClip {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// Decodes a clip for playing (OGG Vorbis; WAV with 8-, 16-, 24- or 32-bit integer or 32-bit float
// samples). False when the file cannot be decoded.
STANDIN_API bool decodeClip(const std::string& path, DecodedClip& out);

// Set by a host that plays sound. CAudioMPI calls it after its own bookkeeping, on the caller's
// thread; the hook decodes and mixes as it likes. A clip that is not looping ends by itself: the
// hook stops it when its samples run out, as the audio module stops reporting it at its length.
class STANDIN_API AudioPlayback {
public:
    virtual ~AudioPlayback();
    virtual void start(uint32_t id, const std::string& path, uint8_t volume, bool loop) = 0;
    virtual void stop(uint32_t id) = 0;
    virtual void setVolume(uint32_t id, uint8_t volume) = 0;

    // Null (the default) plays nothing.
    static void set(AudioPlayback* playback);
    static AudioPlayback* get();
};

}  // namespace standin
