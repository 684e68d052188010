// A clip file as the audio module reads it before it plays it (ClipProbe.cpp). Self-contained (the
// clip file, its pages, its WAV chunks, libvorbisfile), so that a title build can refuse the clips
// this refuses.
#pragma once
#include "ClipFile.h"
#include "WaveLayout.h"
#include "standin/AudioPlayback.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>

namespace standin {

// What a probe finds wrong with a clip.
class ClipComplaints {
public:
    // Why the clip is not played.
    virtual void refused(const std::string& path, const char* why) = 0;
    // Damage the title is told of; the clip plays all the same, as the decoder makes it out.
    virtual void damaged(const std::string& path, const std::string& why) = 0;

protected:
    ~ClipComplaints() = default;
};

struct Vorbis {
    OggVorbis_File file;
    bool open = false;
    ~Vorbis() {
        if (open) {
            ov_clear(&file);
        }
    }
};

uint64_t nanosOf(uint64_t samples, uint64_t rate);

// Opens a clip and tells its kind. A WAV clip comes with its checked header; either is left open.
bool openClip(const std::string& path, ClipFile& file, Wave& wave, bool& isWave, ClipComplaints& complaints);
// A clip holds some sound and no more than an hour of it.
bool checkLength(const std::string& path, const ClipInfo& info, ClipComplaints& complaints);
// Opens the stream and tells its layout and the length its pages claim.
bool openVorbis(const std::string& path, Vorbis& vorbis, ClipInfo& info, ClipComplaints& complaints);

// What `read` (a decoder call) gives next, past gaps in the stream: 0 at its end, negative (said
// why) where the data does not decode.
template <typename Read>
long nextDecoded(const std::string& path, ClipComplaints& complaints, Read read) {
    for (;;) {
        const long got = read();
        if (got == OV_HOLE) {
            continue;  // a gap in the stream, not its end
        }
        if (got < 0) {
            complaints.refused(path, "damaged Vorbis data");
        }
        return got;
    }
}

// The clip's layout and length: false (said why) when the audio module would not play it. Damage
// that lets it play is said too, and the probe goes on.
bool probeClipFile(const std::string& path, ClipInfo& info, ClipComplaints& complaints);

}  // namespace standin
